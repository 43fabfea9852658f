#pragma once

#include "ClickRule.h"
#include "DescriptionController.h"
#include "Layout.h"
#include "PanelView.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

// A control of the window, made from its layout record: its name, place, pointer and tooltip.
// Tells of pointer movement and clicks, by the core's click rule fed with the primary button's
// events; a modal box that blocks the window takes the pointer away from a press.
class TControl : public QWidget
{
    Q_OBJECT

public:
    TControl(const Layout::TControlLayout& layout, QWidget* parent);

    const Layout::TControlLayout& Record() const noexcept { return record_; }

signals:
    void Event(Layout::TControlEvent event);

protected:
    // Pressed, with the pointer on the control.
    bool Down() const noexcept { return clicks_.Held() && pointerInside_; }

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Feed(TClickRule::TEvent event);
    void PointerAt(const QMouseEvent* event);

    Layout::TControlLayout record_;
    TClickRule clicks_;
    bool pointerInside_ = false;
};

// A picture control: draws its picture from the top-left corner, unscaled.
class TImage : public TControl
{
    Q_OBJECT

public:
    TImage(const Layout::TPictureLayout& layout, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QString picture2xPath_; // until the large picture is needed
    QPixmap picture2x_;
};

// A raised button with a caption, sunken while pressed with the pointer on it. Never focused.
class TSpeedButton : public TControl
{
    Q_OBJECT

public:
    TSpeedButton(const Layout::TButtonLayout& layout, QWidget* parent);

    const QString& text() const noexcept { return caption_; }
    bool isDown() const noexcept { return Down(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// The description panel: the core's panel view, drawn with Qt. Disabled, so it never takes
// focus, selection or scrolling.
class TMemo : public TControl, public TDescriptionPanel, private TPanelCanvas
{
    Q_OBJECT

public:
    TMemo(const Layout::TMemoLayout& layout, QWidget* parent);

    void LoadFromFile(const std::string& path) override;

    // The whole text, as loaded: Windows-1251, CR LF between lines.
    const std::string& Text() const noexcept { return view_.Text(); }

    // The rows on show as drawn, from the top; the last may be cut by the bottom edge.
    QStringList Rows() const;

    // What assistive technology reads: the rows on show, joined by `lineBreak`.
    QString ReadAloud(std::u16string_view lineBreak) const;

signals:
    void TextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TFontFacts FontFacts() const override;
    int Measure(std::u16string_view text) const override;

    TPanelView view_;
};
