/*
 * Drives the main form only through Qt's accessibility interfaces, as assistive technology would.
 * Each test gets a fresh fixture from init, holding the form, four description texts for rows one
 * to four, and a recording desktop whose Requests list the tests read to see which models a press
 * opened. The tests cover the control tree's order, roles and names, the press and ShowDescription
 * actions on thumbnails and Exit, and what the panel's text interface reports.
 */
#include "Application.h"
#include "Converted.h"
#include "FormFixture.h"
#include "Identity.h"
#include "MainForm.h"
#include "ModelCatalogue.h"

#include <QAccessible>
#include <QTest>
#include <memory>
#include <vector>

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Reads the whole text, from 0 to characterCount. A panel without a text interface yields "(no
// text)", so a comparison fails with a readable value.
QString Text(QAccessibleInterface* panel)
{
    QAccessibleTextInterface* const text = panel->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

} // namespace

class TAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls();
    void pressRunsTheClickHandler_data();
    void pressRunsTheClickHandler();
    void showDescriptionRunsTheMoveHandler();
    void exitPressCloses();
    void panelReadsWhatItShows();
    void panelTextStaysBoundedByWhatItShows();

private:
    TImage* thumbnail(int row) const
    {
        // Looks the thumbnail up by the object name held in the catalogue row's Slot; these tests
        // number the rows 1 to 4.
        return form_->findChild<TImage*>(ToQString(ModelCatalogue::Row(row).Slot));
    }
    // Joins the panel's rows with newlines, so the fixture's "two\r\nlines" compares as
    // "two\nlines".
    QString shown() const { return form_->Memo1->Rows().join(QLatin1Char('\n')); }

    std::unique_ptr<TFormFixture<TMainForm>> fixture_;
    TMainForm* form_ = nullptr;
    TRecordingDesktop* desktop_ = nullptr;
};

void TAccessibilityTest::init()
{
    // The texts are the descriptions of rows one to four, in order; the second holds CR LF to
    // exercise row splitting.
    fixture_ = std::make_unique<TFormFixture<TMainForm>>(
        std::array<std::string_view, 4>{"one", "two\r\nlines", "three", "four"});
    form_ = &fixture_->Form;
    desktop_ = &fixture_->Desktop;
    form_->show();
    // Mouse moves and accessibility queries need a window that is actually exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TAccessibilityTest::cleanup()
{
    // Destroys the form and its directory before the next init builds a new fixture.
    fixture_.reset();
}

// The window by its title; each control by its role and what it says; the background not at all.
void TAccessibilityTest::controls()
{
    QAccessibleInterface* const window = Accessible(form_);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), ToQString(Identity::Title));

    struct TExpected
    {
        QObject* Object;
        QAccessible::Role Role;
        QString Name;
    };
    // The expected order is Exit, the four thumbnails, then the panel. The panel has an empty
    // name, and the background has no entry at all.
    std::vector<TExpected> expected{
        {form_->Exit, QAccessible::Button, ToQString(Layout::ExitButton.Control.Hint)}};
    for (int row = 1; row <= 4; ++row)
        expected.push_back(
            {thumbnail(row), QAccessible::Button, ToQString(ModelCatalogue::Row(row).Hint)});
    expected.push_back({form_->Memo1, QAccessible::EditableText, QString()});

    QCOMPARE(window->childCount(), int(expected.size()));
    for (int index = 0; index < window->childCount(); ++index) {
        QAccessibleInterface* const child = window->child(index);
        const TExpected& wanted = expected[std::size_t(index)];
        QCOMPARE(child->object(), wanted.Object);
        QCOMPARE(child->role(), wanted.Role);
        QCOMPARE(child->text(QAccessible::Name), wanted.Name);
        QCOMPARE(child->text(QAccessible::Description), QString()); // said once, as the name
        QCOMPARE(child->parent(), window);
        QCOMPARE(window->indexOfChild(child), index);
        QVERIFY(!child->state().focusable);
        QVERIFY(!child->state().invisible);
    }
    QCOMPARE(window->indexOfChild(Accessible(form_->bground)), -1);
    // childAt takes screen coordinates, so the form point (300, 40) over the background is mapped
    // to global first.
    const QPoint onBackground = form_->mapToGlobal(QPoint(300, 40));
    QCOMPARE(window->childAt(onBackground.x(), onBackground.y()), nullptr);

    const QAccessible::State panel = Accessible(form_->Memo1)->state();
    QVERIFY(panel.readOnly);
    QVERIFY(!panel.disabled);
    QVERIFY(!panel.focusable);
}

void TAccessibilityTest::pressRunsTheClickHandler_data()
{
    QTest::addColumn<int>("row");
    for (int row = 1; row <= 4; ++row)
        QTest::addRow("Image%d", row) << row;
}

// Press is a click: one request for the row's model, owned by the window; nothing takes the
// focus and the panel stays as it was.
void TAccessibilityTest::pressRunsTheClickHandler()
{
    QFETCH(int, row);
    QAccessibleInterface* const button = Accessible(thumbnail(row));
    QAccessibleActionInterface* const actions = button->actionInterface();
    QVERIFY(actions);
    // Press must come first, so a tool that triggers an element's default action clicks it.
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    // The notice is captured before the press, to prove the press leaves the panel unchanged.
    const QString notice = shown();

    actions->doAction(QAccessibleActionInterface::pressAction());
    // Events are handled in order: once one posted after the press has run, the press has made
    // all the requests it makes.
    bool settled = false;
    QMetaObject::invokeMethod(
        form_, [&settled] { settled = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(settled);
    QCOMPARE(desktop_->Requests.size(), std::size_t(1));
    QCOMPARE(desktop_->Requests[0].ModelPath, std::string(ModelCatalogue::Row(row).ModelPath));
    QCOMPARE(desktop_->Requests[0].Owner, static_cast<TNativeHandle>(form_->winId()));
    QCOMPARE(shown(), notice);
    // No control takes focus, not even after being pressed.
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

// What resting the pointer on a thumbnail does, for someone who cannot point.
void TAccessibilityTest::showDescriptionRunsTheMoveHandler()
{
    QAccessibleActionInterface* const actions = Accessible(thumbnail(3))->actionInterface();
    // Thumbnail 3's description in the fixture is "three", which the panel must show after the
    // action.
    QVERIFY(actions->actionNames().contains(QStringLiteral("ShowDescription")));
    actions->doAction(QStringLiteral("ShowDescription"));
    // QTRY_COMPARE keeps spinning events, in case the action's effect is delivered later.
    QTRY_COMPARE(shown(), QStringLiteral("three"));
    QCOMPARE(Text(Accessible(form_->Memo1)), QStringLiteral("three"));
    QVERIFY(desktop_->Requests.empty());
    // Only thumbnails offer ShowDescription; the Exit button must not.
    QVERIFY(!Accessible(form_->Exit)
                 ->actionInterface()
                 ->actionNames()
                 .contains(QStringLiteral("ShowDescription")));
}

void TAccessibilityTest::exitPressCloses()
{
    Accessible(form_->Exit)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY_VERIFY keeps spinning events, so a close that arrives later is still seen.
    QTRY_VERIFY(!form_->isVisible());
    QVERIFY(desktop_->Requests.empty());
}

// The change events reach assistive technology only through a running bridge: the end-to-end
// test over AT-SPI checks them.
void TAccessibilityTest::panelReadsWhatItShows()
{
    QAccessibleInterface* const panel = Accessible(form_->Memo1);
    const QString notice = Text(panel);
    // Before any hover, the panel holds the notice rather than a description.
    QVERIFY(notice.startsWith(QStringLiteral("Для работы 3D моделей\nэкскаваторов")));
    QCOMPARE(notice, shown());

    QTest::mouseMove(thumbnail(2), {5, 5});
    QCOMPARE(Text(panel), QStringLiteral("two\nlines"));
    QTest::mouseMove(thumbnail(1), {5, 5});
    QCOMPARE(Text(panel), QStringLiteral("one"));
    // Out-of-range bounds are clamped: on "one", text(1, 99) gives "ne" and text(-5, 2) gives
    // "on".
    QCOMPARE(panel->textInterface()->text(1, 99), QStringLiteral("ne"));
    QCOMPARE(panel->textInterface()->text(-5, 2), QStringLiteral("on"));
}

// A long description costs the reader no more than the panel: the rows on show.
void TAccessibilityTest::panelTextStaysBoundedByWhatItShows()
{
    // Writes 1 MiB (1 << 20 = 1048576 bytes of 'w') as row 4's description, overwriting the
    // fixture's "four".
    fixture_->Dir.Write("data/file4.diz", std::string(1 << 20, 'w'));
    QTest::mouseMove(thumbnail(4), {5, 5});
    QAccessibleInterface* const panel = Accessible(form_->Memo1);
    const int count = panel->textInterface()->characterCount();
    // A count under 4096 shows that only the visible rows are exposed, not the whole file; the
    // count is printed on failure.
    QVERIFY2(count > 0 && count < 4096, qPrintable(QString::number(count)));
    QCOMPARE(Text(panel), shown());
}

int main(int argc, char* argv[])
{
    // The application object must exist before any widget is built in init and before qExec runs
    // the slots.
    TApplication application(argc, argv);
    TAccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
