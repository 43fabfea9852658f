#pragma once

class QApplication;

// The menu's tooltips, all of their timing and look in one place: shown after the pointer rests
// Layout::HintPauseMs on a control that has one, hidden again after Layout::HintHideMs, in the
// system's tooltip colours; and, on Wayland, the pointer keeps its shape while one is up (Qt's
// Wayland plugin gives the pointer a new window's own shape when it shows one, so a tooltip
// would turn the hand over a thumbnail into an arrow).
void InstallTooltips(QApplication& application);
