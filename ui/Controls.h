#pragma once

#include "DescriptionController.h"
#include "Layout.h"
#include "PanelText.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

QFont MakeFont(const Layout::TFontSpec& style);

// A picture control: draws its picture from the top-left corner, unscaled.
// Reports pointer movement and clicks (press and release of the primary button inside it).
class TImage : public QWidget
{
    Q_OBJECT

public:
    TImage(const QString& name, const QRect& bounds, const QString& picture, QWidget* parent);

signals:
    void MouseMove();
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    QString picture2xPath_; // until the large picture is needed
    QPixmap picture2x_;
    bool pressed_ = false;
};

// A raised button with a caption; clicked by a press and release inside it. Never focused.
class TSpeedButton : public QAbstractButton
{
    Q_OBJECT

public:
    TSpeedButton(const Layout::TButtonLayout& layout, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The description panel: grey lines centred on white, word-wrapped, clipped at its bottom edge.
// Disabled, so it never takes focus, selection or scrolling. Shows 8-bit descriptions as
// Windows-1251.
class TMemo : public QWidget, public TDescriptionPanel
{
    Q_OBJECT

public:
    TMemo(const Layout::TMemoLayout& layout, QWidget* parent);

    void LoadFromFile(const std::string& path) override;

    // The lines on show, as the panel holds them.
    const QStringList& Lines() const noexcept { return lines_; }

signals:
    void TextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanelText text_;
    QStringList lines_;
};

// Shows tooltips with the menu's own timing, in the system's tooltip colours.
class THintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
