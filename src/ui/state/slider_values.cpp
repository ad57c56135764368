/*
 * Converts between slider positions, the model's values, pointer positions and shown text. A
 * position is an integer in the range from sliderRange. sliderValueAt and sliderHandleX map that
 * range linearly onto the track, one in each direction. sliderValue reads the model, flipping the
 * report interval so that position 7 means interval 0. sliderValueText flips it back to look up
 * the rate, while dragIntent passes the position unchanged.
 */
#include "ui/state/slider_values.h"

#include <algorithm>
#include <cmath>

#include "config/conversions.h"

namespace tq58n::ui {
namespace {

constexpr int kOptionPositions = 7;  // report rate and lift-off: positions 0 to 7

bool isDpi(const SliderPlace& place) {
    return place.kind == SliderKind::DpiX || place.kind == SliderKind::DpiY;
}

}  // namespace

SliderRange sliderRange(const SliderPlace& place, const WindowFacts& facts) {
    // The maximum is at least 1, so a step count of 0 or less still gives the one-value range {1,
    // 1} rather than an empty one.
    if (isDpi(place)) return {1, std::max(1, facts.dpiStepCount())};
    return {0, kOptionPositions};
}

int sliderValue(const SliderPlace& place, const config::ConfigurationModel& model) {
    // Only the DPI kinds use the level; an out-of-range level reads the nearest row.
    const auto level = static_cast<std::size_t>(std::clamp(place.level, 0, kDpiLevels - 1));
    switch (place.kind) {
        case SliderKind::DpiX:
            return model.dpi[level].x;
        case SliderKind::DpiY:
            return model.dpi[level].y;
        case SliderKind::ReportRate:
            // Interval 0 shows as position 7, interval 7 as position 0.
            return kOptionPositions - model.reportInterval;
        case SliderKind::Lift:
            return model.liftOffDistance;
    }
    return 0;
}

int sliderValueAt(const SliderPlace& place, SliderRange range, float x) {
    const float span = static_cast<float>(range.maximum - range.minimum);
    // Example: track x 100, width 200, range 0 to 7, pointer x 250: the fraction is 0.75, 0.75 × 7
    // = 5.25, which rounds to 5. Points left or right of the track give the minimum or maximum.
    const float fraction = std::clamp((x - place.track.x) / place.track.width, 0.0f, 1.0f);
    return range.minimum + static_cast<int>(std::lround(fraction * span));
}

float sliderHandleX(const SliderPlace& place, SliderRange range, int value) {
    const int span = range.maximum - range.minimum;
    // A range holding one value puts the handle at the track's start and avoids dividing by zero.
    if (span <= 0) return place.track.x;
    const int clamped = std::clamp(value, range.minimum, range.maximum);
    return place.track.x + place.track.width * static_cast<float>(clamped - range.minimum) /
                               static_cast<float>(span);
}

std::string reportRateText(int hz) {
    return std::to_string(hz) + "Hz";
}

std::string sliderValueText(const SliderPlace& place, int value) {
    switch (place.kind) {
        case SliderKind::DpiX:
        case SliderKind::DpiY:
            return std::to_string(value * config::kDpiPerStep);
        case SliderKind::ReportRate:
            // The position is turned back into an interval before the rate is looked up.
            return reportRateText(config::reportRateHz(kOptionPositions - value));
        case SliderKind::Lift:
            return std::to_string(value);
    }
    return {};
}

std::string sliderCaption(const SliderPlace& place, const texts::TextTables& texts) {
    return textOf(texts, place.caption);
}

Intent dragIntent(const SliderPlace& place, int value) {
    switch (place.kind) {
        case SliderKind::DpiX:
            return intent::DragDpi{place.level, config::Axis::X, value};
        case SliderKind::DpiY:
            return intent::DragDpi{place.level, config::Axis::Y, value};
        case SliderKind::ReportRate:
            return intent::DragReportRate{value};
        case SliderKind::Lift:
            // Lift, and any value outside the listed kinds, falls through to the lift-off edit.
            break;
    }
    return intent::DragLift{value};
}

}  // namespace tq58n::ui
