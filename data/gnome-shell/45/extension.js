// Tells the KALDOR TQ-58N utility (io.github.tq58n.Focus on the session bus) which program has
// the focus. GNOME Shell 45 and later: the module format.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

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

export default class FocusReporter extends Extension {
    enable() {
        this._focusChanged = global.display.connect('notify::focus-window', report);
        report();
    }

    disable() {
        if (this._focusChanged)
            global.display.disconnect(this._focusChanged);
        this._focusChanged = 0;
    }
}
