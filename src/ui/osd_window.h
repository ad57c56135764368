#pragma once
// The on-screen display: a small panel at the top-left corner of the screen that shows the
// profile (its name in its LED colour) and the DPI (X and Y as bars and numbers) when the
// mouse's own buttons change them, fading in and out. It stays on top, never takes the focus
// and lets clicks through (on X11 an override-redirect tool-tip window without input).
//
// OsdWindow lives on the user-interface thread; OsdSurface is the display worker's view of it
// and may be called from the worker thread.

#include <QWidget>
#include <array>
#include <atomic>
#include <mutex>

#include "app/display_worker.h"
#include "config/configuration_model.h"
#include "texts/text_tables.h"
#include "ui/skin.h"

namespace tq58n::ui {

inline constexpr int kOsdWidth = 365;
inline constexpr int kOsdHeight = 300;

class OsdWindow : public QWidget {
public:
    OsdWindow(const texts::TextTables& texts, const Skin& skin);

    // The profiles' names and colours, taken from the model when it changes.
    void setProfiles(const config::ConfigurationModel& model);
    // Draws the frame at its opacity.
    void showFrame(const app::DisplayFrame& frame);
    const app::DisplayFrame& frame() const { return frame_; }
    // The panels of a frame, in the window's coordinates.
    static QRectF profilePanel();
    static QRectF dpiPanel(const app::DisplayFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct ProfileLook {
        QString name;
        QColor colour;
    };
    const texts::TextTables& texts_;
    const Skin& skin_;
    std::array<ProfileLook, config::layout::kProfileCount> profiles_;
    app::DisplayFrame frame_;
};

class OsdSurface final : public app::DisplaySurface {
public:
    explicit OsdSurface(OsdWindow& window) : window_(window) {}

    void render(const app::DisplayFrame& frame) override;
    bool visible() const override { return visible_.load(); }
    void show() override;
    void hide() override;

private:
    OsdWindow& window_;
    std::atomic<bool> visible_{false};
};

}  // namespace tq58n::ui
