#pragma once

#include "DescriptionController.h"
#include "Layout.h"
#include "PanelText.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <string_view>

// A picture control: draws its picture from the top-left corner, unscaled.
// Reports pointer movement and clicks (press and release of the primary button inside it).
class TImage : public QWidget
{
    Q_OBJECT

public:
    TImage(const Layout::TPictureLayout& layout, QWidget* parent);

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

// The description panel: grey rows centred on white, word-wrapped, clipped at its bottom edge.
// Disabled, so it never takes focus, selection or scrolling. Holds its text as the 8-bit
// Windows-1251 it was loaded as, and lays out, once per new text, only the rows that fit.
class TMemo : public QWidget, public TDescriptionPanel
{
    Q_OBJECT

public:
    TMemo(const Layout::TMemoLayout& layout, QWidget* parent);

    void LoadFromFile(const std::string& path) override;

    // The whole text, as loaded: Windows-1251, CR LF between lines.
    const std::string& Text() const noexcept { return text_.Text(); }

    // The rows on show, from the top; the last may be cut by the bottom edge.
    const QStringList& Rows() const noexcept { return rows_; }

signals:
    void TextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Decoded(std::string_view bytes) const;
    void LayOutRows();

    std::array<QChar, 256> characters_; // each Windows-1251 byte's character
    TPanelText text_;
    QStringList rows_;
};

// Shows tooltips with the menu's own timing, in the system's tooltip colours.
class THintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
