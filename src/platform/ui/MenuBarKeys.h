#pragma once

class QMenuBar;

// Keeps the keys from "opening" a disabled menu of `bar`. QMenuBar takes a
// disabled menu's access key (Alt+T, or T once Alt has given the bar the
// keyboard), and Down, Up, Enter or Space on a disabled title the pointer
// highlighted, as an order to open it: it opens nothing, yet goes on as
// though a menu were open. The pointer passing over another title then
// opens that one, the click on it closes it again, and the letters do
// nothing, until a click somewhere else. Here the access key of a disabled
// menu leaves the bar as Alt alone leaves it (it takes the keyboard, its
// first title highlighted, for the arrows and the letters), and the keys
// that would open a disabled title do nothing.
void keepDisabledMenusShut(QMenuBar *bar);
