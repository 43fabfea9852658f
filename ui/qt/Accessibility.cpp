#include "Accessibility.h"

#include "Controls.h"
#include "MainForm.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Whether the control says anything to someone who cannot see it.
bool Speaks(const TControl* control)
{
    return control && control->Record().Role != Layout::TRole::Decoration;
}

// A second action of a thumbnail: what the pointer does by resting on it.
const QString ShowDescriptionAction = QStringLiteral("ShowDescription");

// Raises an event of a control from the event loop, after the assistive technology's request
// has been answered: a handler may open a modal error box or close the window.
void Later(TControl* control, Layout::TControlEvent event)
{
    QMetaObject::invokeMethod(
        control, [control, event] { emit control->Event(event); }, Qt::QueuedConnection);
}

// A control that the pointer clicks: a push button named by its hint. Press raises the control's
// click, and ShowDescription, where its pointer movement runs a handler (a thumbnail's), its
// pointer-move: the same events the pointer raises.
class TAccessibleButton : public QAccessibleWidget
{
public:
    explicit TAccessibleButton(TControl* control)
        : QAccessibleWidget(control, QAccessible::Button),
          showsDescription_(control->Record().OnMouseMove != nullptr)
    {}

    QString text(QAccessible::Text kind) const override
    {
        // The hint says what the control is; read once, as the name.
        if (kind == QAccessible::Name)
            return widget()->toolTip();
        if (kind == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (showsDescription_)
            names << ShowDescriptionAction;
        return names;
    }

    QString localizedActionName(const QString& action) const override
    {
        if (action == ShowDescriptionAction)
            return QStringLiteral("Показать описание");
        return QAccessibleWidget::localizedActionName(action);
    }

    void doAction(const QString& action) override
    {
        auto* const control = static_cast<TControl*>(widget());
        if (action == pressAction())
            Later(control, Layout::TControlEvent::Click);
        else if (action == ShowDescriptionAction && showsDescription_)
            Later(control, Layout::TControlEvent::MouseMove);
    }

private:
    const bool showsDescription_;
};

// The window, named by its title, with every control its role announces.
class TAccessibleWindow : public QAccessibleWidget
{
public:
    explicit TAccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Announced().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> controls = Announced();
        if (index < 0 || index >= controls.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(controls[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return static_cast<int>(Announced().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Announced() const
    {
        QList<QWidget*> controls;
        for (TControl* control : widget()->findChildren<TControl*>(Qt::FindDirectChildrenOnly)) {
            if (Speaks(control))
                controls << control;
        }
        return controls;
    }
};

// The panel as read-only text: what the panel view reads aloud, with the line break of Qt's text
// interface. Each new text is reported as it comes.
class TAccessiblePanel : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TAccessiblePanel(TMemo* panel)
        : QAccessibleWidget(panel, QAccessible::EditableText),
          watch_(QObject::connect(panel, &TMemo::TextChanged, panel, [this] { Changed(); }))
    {}

    ~TAccessiblePanel() override { QObject::disconnect(watch_); }

    QAccessible::State state() const override
    {
        // Disabled only so that it takes no focus: to the reader it is text to read.
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = false;
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString& shown = Text();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, shown.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, shown.size());
        return shown.mid(start, end - start);
    }

    int characterCount() const override { return static_cast<int>(Text().size()); }

    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // No caret and no selection, as in the disabled memo; nothing scrolls.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

private:
    QString Shown() const { return static_cast<TMemo*>(widget())->ReadAloud(u"\n"); }

    // Read when first asked for: the panel may be asked about while it is being built.
    const QString& Text() const
    {
        if (!text_)
            text_ = Shown();
        return *text_;
    }

    void Changed()
    {
        const QString before = text_.value_or(QString());
        text_ = Shown();
        QAccessibleTextUpdateEvent event(widget(), 0, before, *text_);
        QAccessible::updateAccessibility(&event);
    }

    mutable std::optional<QString> text_;
    const QMetaObject::Connection watch_;
};

bool Is(const QString& key, const QMetaObject& type)
{
    return key == QLatin1String(type.className());
}

// Each control by the role its record names; the background is left to Qt's plain widget, which
// the window does not announce.
QAccessibleInterface* AccessibleControl(const QString& key, QObject* object)
{
    if (Is(key, TMainForm::staticMetaObject))
        return new TAccessibleWindow(static_cast<QWidget*>(object));
    if (!Is(key, TControl::staticMetaObject))
        return nullptr;
    auto* const control = static_cast<TControl*>(object);
    switch (control->Record().Role) {
    case Layout::TRole::PushButton:
        return new TAccessibleButton(control);
    case Layout::TRole::ReadOnlyText:
        if (auto* const panel = qobject_cast<TMemo*>(control))
            return new TAccessiblePanel(panel);
        break;
    case Layout::TRole::Decoration:
        break;
    }
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(AccessibleControl);
}
