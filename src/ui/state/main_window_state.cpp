/*
 * Turns pointer, drag and key events on the main window into WindowResponses: an optional intent
 * for the caller to carry out, plus whether to redraw. It tracks the page, the hovered, pressed
 * and focused elements, a slider being dragged with its shown value, the drop highlight, and a
 * keyboard slider value the model has not yet taken over. Hit testing, clickability, intents and
 * slider ranges come from the rule and slider helpers, while this class decides when they apply. A
 * press starts a slider drag, and a release fires a control only when it lands over the element
 * that was pressed.
 */
#include "ui/state/main_window_state.h"

#include <algorithm>

#include "ui/state/element_rules.h"
#include "ui/state/focus_order.h"
#include "ui/state/slider_values.h"

namespace tq58n::ui {

WindowResponse MainWindowState::respond(std::optional<Intent> intent) {
    // Every intent passes through here, so a page change or opening the function list is tracked
    // whatever event caused it. No intent means no redraw.
    WindowResponse response{std::move(intent), false};
    if (!response.intent) return response;
    response.redraw = true;
    if (const auto* select = std::get_if<intent::SelectPage>(&*response.intent)) {
        page_ = select->page;
        // A page change clears the hover and the tooltip.
        hovered_ = {};
        toolTip_.hover(-1, texts_);
    } else if (std::holds_alternative<intent::ShowFunctionList>(*response.intent)) {
        functionListOpen_ = true;
    }
    return response;
}

WindowResponse MainWindowState::hover(Element element) {
    // The same element gives an empty response, so moving within one element does not redraw
    // again.
    if (element == hovered_) return {};
    hovered_ = element;
    // Only controls get a tooltip; any other element passes -1.
    toolTip_.hover(element.kind == ElementKind::Control ? element.index : -1, texts_);
    return {std::nullopt, true};
}

WindowResponse MainWindowState::moveSlider(int slider, int value, int shown,
                                           const WindowFacts& facts) {
    const SliderPlace& place = sliderPlace(slider);
    const SliderRange range = sliderRange(place, facts);
    value = std::clamp(value, range.minimum, range.maximum);
    // A value equal to the shown one produces no intent, so moving within one step sends nothing.
    if (value == shown) return {};
    // Only the dragged slider's shown value is overridden; the other sliders keep reading the
    // model.
    if (slider == draggedSlider_) dragValue_ = value;
    return respond(dragIntent(place, value));
}

int MainWindowState::shownSliderValue(int slider, const config::ConfigurationModel& model) const {
    return slider == draggedSlider_ ? dragValue_ : sliderValue(sliderPlace(slider), model);
}

WindowResponse MainWindowState::pointerMoved(Point point, const WindowFacts& facts) {
    if (draggedSlider_ >= 0) {
        // If the dragged slider stops being clickable, the drag ends with a redraw.
        if (!isClickable({ElementKind::Slider, draggedSlider_}, page_, facts)) {
            draggedSlider_ = -1;
            return {std::nullopt, true};
        }
        const SliderPlace& place = sliderPlace(draggedSlider_);
        // The move is compared with dragValue_, so an intent is sent only when the pointer reaches
        // a new value.
        return moveSlider(draggedSlider_, sliderValueAt(place, sliderRange(place, facts), point.x),
                          dragValue_, facts);
    }
    return hover(hitTest(point, page_, facts));
}

WindowResponse MainWindowState::buttonPressed(Point point, const WindowFacts& facts) {
    const Element element = hitTest(point, page_, facts);
    pressed_ = element;
    if (element.kind == ElementKind::Slider) {
        draggedSlider_ = element.index;
        const SliderPlace& place = sliderPlace(element.index);
        // The drag starts from the model's value, so a press on the current value sends nothing,
        // but the redraw below still happens.
        dragValue_ = sliderValue(place, facts.model);
        WindowResponse response =
            moveSlider(element.index, sliderValueAt(place, sliderRange(place, facts), point.x),
                       dragValue_, facts);
        response.redraw = true;
        return response;
    }
    // Elements that act on press fire now; the rest wait for the release.
    if (actsOnPress(element.kind))
        return respond(intentOf(element, page_, facts, functionListOpen_));
    // A press on nothing gives no redraw.
    return {std::nullopt, static_cast<bool>(element)};
}

WindowResponse MainWindowState::buttonReleased(Point point, const WindowFacts& facts) {
    const Element pressed = pressed_;
    const bool wasDragging = draggedSlider_ >= 0;
    pressed_ = {};
    draggedSlider_ = -1;
    // A release always ends any drag and clears the drop highlight.
    drop_ = DropState::None;
    // A finished slider drag fires nothing on release, because its moves already sent their
    // intents.
    if (wasDragging || !actsOnRelease(pressed.kind))
        return {std::nullopt, static_cast<bool>(pressed)};
    // Releasing over another element fires nothing but still redraws.
    if (hitTest(point, page_, facts) != pressed) return {std::nullopt, true};
    return respond(intentOf(pressed, page_, facts, functionListOpen_));
}

WindowResponse MainWindowState::pointerLeft() {
    return hover({});
}

WindowResponse MainWindowState::itemDragged(Point point, functions::ButtonAssignment item,
                                            const WindowFacts& facts) {
    // Redraws only when the drop state under the pointer changes.
    const DropState state = dropStateAt(point, item, page_, facts);
    if (state == drop_) return {};
    drop_ = state;
    return {std::nullopt, true};
}

WindowResponse MainWindowState::itemDropped(Point point, functions::ButtonAssignment item,
                                            const WindowFacts& facts) {
    drop_ = DropState::None;
    pressed_ = {};
    // Always redraws to clear the drop highlight, even when dropIntent gives nothing.
    WindowResponse response = respond(dropIntent(point, item, page_, facts));
    response.redraw = true;
    return response;
}

WindowResponse MainWindowState::dragLeft() {
    if (drop_ == DropState::None) return {};
    drop_ = DropState::None;
    return {std::nullopt, true};
}

WindowResponse MainWindowState::keyPressed(Key key, const WindowFacts& facts) {
    switch (key) {
        case Key::Tab:
        case Key::BackTab: {
            // The redraw flag is set only if the focus actually moved.
            const Element next = nextFocus(focused_, key == Key::BackTab, page_, facts);
            const bool changed = next != focused_;
            focused_ = next;
            return {std::nullopt, changed};
        }
        case Key::Activate:
            // Activate does nothing on a slider or on an element that cannot be clicked; sliders
            // answer to the arrow, Home and End keys below.
            if (!isClickable(focused_, page_, facts) || focused_.kind == ElementKind::Slider) {
                return {};
            }
            return respond(intentOf(focused_, page_, facts, functionListOpen_));
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
        case Key::Home:
        case Key::End:
            break;
    }
    // The remaining keys act only on a focused, clickable slider.
    if (focused_.kind != ElementKind::Slider || !isClickable(focused_, page_, facts)) return {};
    const int slider = focused_.index;
    const SliderPlace& place = sliderPlace(slider);
    const SliderRange range = sliderRange(place, facts);
    // Keys pressed before the model has taken over the last one go on from where it moved to.
    const bool pending =
        keyed_ && keyed_->slider == slider && keyed_->modelRevision == facts.modelRevision;
    const int value = pending ? keyed_->value : sliderValue(place, facts.model);
    // Right and Up raise the value by one, Left and Down lower it by one, and Home and End jump to
    // the range ends; value 5 with Left gives 4.
    int target = value + 1;
    if (key == Key::Home) target = range.minimum;
    if (key == Key::End) target = range.maximum;
    if (key == Key::Left || key == Key::Down) target = value - 1;
    // moveSlider clamps the target, so Right at the maximum sends nothing and keyed_ stays
    // unchanged.
    WindowResponse response = moveSlider(slider, target, value, facts);
    if (response.intent) {
        // Stores the clamped target with the model revision; once the revision changes, the
        // model's own value is read again.
        keyed_ = KeyedSlider{slider, std::clamp(target, range.minimum, range.maximum),
                             facts.modelRevision};
    }
    return response;
}

WindowResponse MainWindowState::toolTipTick() {
    // The redraw flag is whatever the tooltip's tick returns.
    return {std::nullopt, toolTip_.tick()};
}

}  // namespace tq58n::ui
