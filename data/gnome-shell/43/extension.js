// Tells the KALDOR TQ-58N utility (io.github.tq58n.Focus on the session bus) which program has
// the focus. GNOME Shell 43 and 44: the extension format with imports.
const { Gio, GLib } = imports.gi;

let focusChanged = 0;

function report() {
    const window = global.display.focus_window;
    if (!window)
        return;
    const appId = window.get_sandboxed_app_id() || window.get_wm_class() || '';
    Gio.DBus.session.call('io.github.tq58n.Focus', '/io/github/tq58n/Focus',
        'io.github.tq58n.Focus', 'WindowFocus',
        new GLib.Variant('(iss)', [window.get_pid(), appId, window.get_title() || '']),
        null, Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
}

function init() {
}

function enable() {
    focusChanged = global.display.connect('notify::focus-window', report);
    report();
}

function disable() {
    if (focusChanged)
        global.display.disconnect(focusChanged);
    focusChanged = 0;
}
