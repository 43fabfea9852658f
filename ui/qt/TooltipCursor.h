#pragma once

#include <QObject>

// Qt's Wayland plugin sets the pointer to a new window's own shape when it shows one, so a tooltip
// turns the hand over a thumbnail into an arrow for as long as the pointer rests there. This gives
// the pointer back the shape of the window under it once a tooltip is up. Other platforms keep
// the pointer themselves and are left alone.
class TTooltipCursor : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
