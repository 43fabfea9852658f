#pragma once

// What assistive technology reads of the menu and works in it: the window by its title; the
// thumbnails and the close button as push buttons named by their hints, whose Press runs what a
// click runs; the panel as read-only text that reports each change; the background not at all.
// Nothing of this takes the keyboard focus or changes what the pointer sees.
void InstallAccessibility();
