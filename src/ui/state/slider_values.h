#pragma once
// The sliders' ranges, their values in the model, the value under a pointer position, the
// text each shows, and the edit a new value asks for.

#include <optional>
#include <string>

#include "texts/text_tables.h"
#include "ui/state/areas.h"
#include "ui/state/intents.h"
#include "ui/state/window_facts.h"

namespace tq58n::ui {

struct SliderRange {
    int minimum = 0;
    int maximum = 0;
};

// DPI sliders run from step 1 to the mouse's step count; report rate and lift-off from 0 to 7.
SliderRange sliderRange(const SliderPlace& place, const WindowFacts& facts);
// The slider's position as the model holds it (the report-rate slider shows 7 − interval).
int sliderValue(const SliderPlace& place, const config::ConfigurationModel& model);
// The value under pointer x: the track's width spread evenly over the range, clamped.
int sliderValueAt(const SliderPlace& place, SliderRange range, float x);
// Where the handle of a value sits (inverse of sliderValueAt at the handle's centre).
float sliderHandleX(const SliderPlace& place, SliderRange range, int value);
// "1600" (DPI of a step), "500Hz", "3".
std::string sliderValueText(const SliderPlace& place, int value);
// The caption drawn with the slider; the DPI sliders are labelled by their level rows.
std::string sliderCaption(const SliderPlace& place, const texts::TextTables& texts);

// "%dHz".
std::string reportRateText(int hz);

// The edit that moving the slider to a value asks for.
Intent dragIntent(const SliderPlace& place, int value);

}  // namespace tq58n::ui
