#include "MainForm.h"

#include "Application.h"
#include "Converted.h"
#include "FormFixture.h"
#include "Identity.h"
#include "ModelCatalogue.h"

#include <QAccessible>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

Q_DECLARE_METATYPE(TBounds)

namespace {

// What an error box said, and how often one was shown.
struct TBoxRecord
{
    int count = 0;
    QString title;
    QString text;  // as set
    QString shown; // as the box's label presents it, to the eye and to assistive technology
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool mainWindowBlocked = false;
    QWidget* owner = nullptr;
};

} // namespace

class TMainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowLayout();
    void controlLayout_data();
    void controlLayout();
    void thumbnailsAreWiredToTheirRows();
    void noticeLines();
    void pixels();

    void hoverShowsDescriptionsReadingOnlyOnChange();
    void hoverElsewhereChangesNothing();
    void equalTextLeavesThePanelUntouched();
    void longTextWrapsAndStaysInsideThePanel();
    void longWordBreaksAtThePanelsEdge();
    void missingDescriptionShowsErrorBoxAndRetries();
    void errorBoxShowsMarkupAsText();

    void clickNeedsPressAndReleaseInside();
    void doubleClickOpensOnce();
    void errorBoxDuringAPressCancelsTheClick();
    void exitCloses();

    void hints();

private:
    void write(const QString& path, const QByteArray& bytes);
    void moveOver(QWidget* widget, QPoint position = {5, 5});
    // Runs the action; every error box it opens is recorded and dismissed with Enter.
    TBoxRecord withErrorBoxes(const std::function<void()>& action);
    TImage* thumbnail(const TModelEntry& row);

    std::unique_ptr<TFormFixture<TMainForm>> fixture_;
    TMainForm* form_ = nullptr;
    TRecordingDesktop* desktop_ = nullptr;
};

void TMainFormTest::init()
{
    fixture_ = std::make_unique<TFormFixture<TMainForm>>(
        std::array<std::string_view, 4>{"one\r\n\xc4\xeb\xff", "two\nlines", "three", "four"});
    form_ = &fixture_->Form;
    desktop_ = &fixture_->Desktop;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TMainFormTest::cleanup()
{
    fixture_.reset();
}

void TMainFormTest::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TMainFormTest::moveOver(QWidget* widget, QPoint position)
{
    QTest::mouseMove(widget, position);
}

TImage* TMainFormTest::thumbnail(const TModelEntry& row)
{
    return form_->findChild<TImage*>(ToQString(row.Slot), Qt::FindDirectChildrenOnly);
}

TBoxRecord TMainFormTest::withErrorBoxes(const std::function<void()>& action)
{
    TBoxRecord record;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        ++record.count;
        record.title = box->windowTitle();
        record.text = box->text();
        if (auto* const label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            record.format = label->textFormat();
            record.shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        record.icon = box->icon();
        record.buttons = int(box->buttons().size());
        record.owner = box->parentWidget();
        record.mainWindowBlocked = QApplication::activeModalWidget() != form_ &&
                                   box->windowModality() == Qt::ApplicationModal;
        QTest::keyClick(box, Qt::Key_Enter);
    });
    watcher.start();
    action();
    const bool dismissed = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); });
    if (!dismissed)
        record.count = -1; // a box stayed open
    return record;
}

void TMainFormTest::windowLayout()
{
    QCOMPARE(form_->size(), QSize(600, 401));
    QCOMPARE(form_->minimumSize(), QSize(600, 401));
    QCOMPARE(form_->maximumSize(), QSize(600, 401));
    QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form_->palette().color(QPalette::Window), QColor(0, 0, 128));
    QCOMPARE(form_->windowTitle(), QStringLiteral("3D Модели"));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("3D Модели"));
    QCOMPARE(QApplication::applicationVersion(), ToQString(Identity::Version));
    QVERIFY(!form_->windowIcon().isNull());
    QCOMPARE(form_->windowIcon().availableSizes().first(), QSize(16, 16));
    QCOMPARE(form_->toolTip(), QString());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(form_->geometry().center(), screen.center());

    // Created, and so painted, in this order from the bottom up.
    QStringList order;
    for (const QObject* child : form_->children())
        if (child->isWidgetType())
            order << child->objectName();
    QCOMPARE(order,
             QStringList({"bground", "Exit", "Image1", "Image2", "Image3", "Image4", "Memo1"}));
}

void TMainFormTest::controlLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TBounds>("bounds");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");

    const int arrow = Qt::ArrowCursor, hand = Qt::PointingHandCursor;
    QTest::newRow("bground") << "bground" << Layout::Background.Control.Bounds << arrow << ""
                             << true;
    QTest::newRow("Exit") << "Exit" << Layout::ExitButton.Control.Bounds << hand
                          << ToQString(Layout::ExitButton.Control.Hint) << true;
    for (const TModelEntry& row : ModelCatalogue::Rows)
        QTest::newRow(row.Slot.data())
            << ToQString(row.Slot) << row.Bounds << hand << ToQString(row.Hint) << true;
    QTest::newRow("Memo1") << "Memo1" << Layout::Panel.Control.Bounds << arrow << "" << false;
}

void TMainFormTest::controlLayout()
{
    QFETCH(QString, name);
    QFETCH(TBounds, bounds);
    QFETCH(int, cursor);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);

    auto* const control = form_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), ToQRect(bounds));
    QCOMPARE(int(control->cursor().shape()), cursor);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    QCOMPARE(control->isEnabled(), enabled);
    QVERIFY(control->isVisible());
}

// Each thumbnail shows its own row: moving onto it loads that row's description, clicking it
// opens that row's model.
void TMainFormTest::thumbnailsAreWiredToTheirRows()
{
    for (const TModelEntry& row : ModelCatalogue::Rows)
        write(ToQString(row.DescriptionPath), QByteArray("about ") + row.DescriptionKey.data());
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        const QString slot = ToQString(row.Slot);
        TImage* const image = thumbnail(row);
        QVERIFY2(image != nullptr, qPrintable(slot));
        moveOver(image);
        QCOMPARE(form_->Memo1->Rows(), QStringList("about " + ToQString(row.DescriptionKey)));
        QTest::mouseClick(image, Qt::LeftButton, {}, {20, 20});
        QVERIFY2(!desktop_->Requests.empty(), qPrintable(slot));
        QCOMPARE(desktop_->Requests.back().ModelPath, row.ModelPath);
        QCOMPARE(desktop_->Requests.back().Owner, static_cast<TNativeHandle>(form_->winId()));
    }
    // One request per click; a click is no hover, so the panel still shows the last row's.
    QCOMPARE(desktop_->Requests.size(), ModelCatalogue::Rows.size());
    QCOMPARE(form_->Memo1->Rows(), QStringList("about file4"));
}

void TMainFormTest::noticeLines()
{
    // The notice, line for line; the text keeps the lines' trailing blanks, which hang off the
    // rows on show.
    QStringList notice;
    for (const std::string_view line : Layout::Panel.Lines) {
        notice << ToQString(line);
        QCOMPARE(form_->Memo1->Rows().at(notice.size() - 1), notice.back().trimmed());
    }
    QVERIFY(form_->Memo1->Text().find("\xec\xee\xe4\xe5\xeb\xe5\xe9 \r\n") !=
            std::string::npos); // "моделей " in Windows-1251, its blank kept
    // The web address: 41 characters, split after the 32nd.
    QCOMPARE(notice.size(), 7);
    QCOMPARE(notice[5].size() + notice[6].size(), 41);
    QCOMPARE(notice[5].size(), 32);

    const QFont font = form_->Memo1->font();
    QCOMPARE(font.pixelSize(), 11);
    // Tahoma where installed, else its stand-ins, never the toolkit's default.
    const QStringList panelFamilies = {"Tahoma", "Liberation Sans", "DejaVu Sans"};
    QVERIFY2(panelFamilies.contains(QFontInfo(font).family()),
             qPrintable(QFontInfo(font).family()));
    QCOMPARE(form_->Memo1->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(128, 128, 128));
    QCOMPARE(form_->Exit->font().pixelSize(), 16);
    QVERIFY(form_->Exit->font().bold());
    QCOMPARE(form_->Exit->text(), QStringLiteral("X"));
}

void TMainFormTest::pixels()
{
    const QImage shot = form_->grab().toImage();
    QCOMPARE(shot.size(), QSize(600, 401));
    const QColor field(32, 68, 147), band(255, 255, 204), white(255, 255, 255), navy(0, 0, 128);
    QCOMPARE(shot.pixelColor(2, 2), field);
    QCOMPARE(shot.pixelColor(5, 390), field);
    QCOMPARE(shot.pixelColor(180, 300), band);  // the band beside the square
    QCOMPARE(shot.pixelColor(294, 70), white);  // the square's top corner, above the panel
    QCOMPARE(shot.pixelColor(294, 375), white); // and its bottom corner
    QCOMPARE(shot.pixelColor(134, 220), field); // the square's outline at its left corner
    QCOMPARE(shot.pixelColor(196, 275), white); // the panel's background
    for (int x = 0; x < 600; x += 13)
        QCOMPARE(shot.pixelColor(x, 400), navy);
    QCOMPARE(shot.pixelColor(599, 400), navy);
}

void TMainFormTest::hoverShowsDescriptionsReadingOnlyOnChange()
{
    moveOver(form_->Image1);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"one", "Для"}));

    // Changed on disk while on show: not read again until another one came in between.
    write(QStringLiteral("data/file1.diz"), "one, edited");
    for (int x = 5; x < 150; x += 20)
        moveOver(form_->Image1, {x, 50});
    QCOMPARE(form_->Memo1->Rows(), QStringList({"one", "Для"}));

    moveOver(form_->Image2);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"two", "lines"})); // LF shows as CR LF would
    moveOver(form_->Image1);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"one, edited"}));
    moveOver(form_->Image4);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"four"}));
}

void TMainFormTest::hoverElsewhereChangesNothing()
{
    const QStringList notice = form_->Memo1->Rows();
    moveOver(form_, {300, 30});
    moveOver(form_, {300, 220}); // over the panel
    moveOver(form_->Exit);
    QCOMPARE(form_->Memo1->Rows(), notice);

    moveOver(form_->Image3);
    moveOver(form_, {300, 220});
    moveOver(form_, {10, 10});
    QCOMPARE(form_->Memo1->Rows(), QStringList({"three"}));

    // Dragging from a thumbnail across another keeps the pressed one's description.
    QTest::mousePress(form_->Image3, Qt::LeftButton, {}, {5, 5});
    const QPoint overImage4 = form_->Image4->mapTo(form_, QPoint(5, 5));
    QTest::mouseMove(form_, overImage4);
    QTest::mouseRelease(form_, Qt::LeftButton, {}, overImage4);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"three"}));
    QVERIFY(desktop_->Requests.empty());
}

void TMainFormTest::equalTextLeavesThePanelUntouched()
{
    write(QStringLiteral("data/file4.diz"), "two\r\nlines");
    moveOver(form_->Image2);
    const QSignalSpy changes(form_->Memo1, &TMemo::TextChanged);
    moveOver(form_->Image4);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"two", "lines"}));
    // The key did change: back on 2 reads file2 again.
    write(QStringLiteral("data/file2.diz"), "two, edited");
    moveOver(form_->Image2);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"two, edited"}));
}

void TMainFormTest::longTextWrapsAndStaysInsideThePanel()
{
    // Rows of the window holding anything darker than the white behind the text.
    const auto inkedRows = [&](int top, int bottom) {
        const QImage shot = form_->grab().toImage();
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 220; x < 370; ++x) { // inside the square
                if (shot.pixelColor(x, y).lightness() < 200) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    QCOMPARE(inkedRows(282, 300), 0);

    // One long line of words wraps down the panel's whole height.
    write(QStringLiteral("data/file3.diz"), QByteArray("word ").repeated(200));
    moveOver(form_->Image3);
    QVERIFY(inkedRows(260, 281) > 0);
    // Nothing is drawn past the panel's bottom edge: the square below stays white.
    QCOMPARE(inkedRows(282, 300), 0);
}

// A word wider than the panel breaks at its edge and goes on on the next row, from its start.
void TMainFormTest::longWordBreaksAtThePanelsEdge()
{
    const QByteArray word(100'000, '\xe6'); // "ж" in Windows-1251
    write(QStringLiteral("data/file3.diz"), word);
    moveOver(form_->Image3, {8, 8});
    QCOMPARE(form_->Memo1->Text().size(), std::size_t(word.size()));

    const QFontMetrics metrics = form_->Memo1->fontMetrics();
    const int inner = form_->Memo1->width() - 2;
    const QStringList rows = form_->Memo1->Rows();
    QCOMPARE(rows.size(),
             (form_->Memo1->height() - 2 + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    for (const QString& row : rows) {
        QVERIFY(row.size() > 1);
        QVERIFY(row.count(u'ж') == row.size());
        QVERIFY(metrics.horizontalAdvance(row) <= inner);
        // Full: one more letter would not fit.
        QVERIFY(metrics.horizontalAdvance(row + u'ж') > inner);
    }

    // Ink reaches both sides of the panel on its first row, which is drawn from the word's start.
    const QImage shot = form_->Memo1->grab().toImage();
    const auto inked = [&](int left, int right) {
        for (int y = 1; y < metrics.lineSpacing(); ++y)
            for (int x = left; x < right; ++x)
                if (shot.pixelColor(x, y).lightness() < 200)
                    return true;
        return false;
    };
    QVERIFY(inked(1, 12));
    QVERIFY(inked(inner - 11, inner + 1));
}

void TMainFormTest::missingDescriptionShowsErrorBoxAndRetries()
{
    moveOver(form_->Image1);
    QVERIFY(QFile::remove(QStringLiteral("data/file2.diz")));

    const TBoxRecord first = withErrorBoxes([&] { moveOver(form_->Image2); });
    QCOMPARE(first.count, 1);
    QCOMPARE(first.title, QStringLiteral("3D Модели"));
    QCOMPARE(first.icon, QMessageBox::Critical);
    QCOMPARE(first.buttons, 1);
    QVERIFY(first.mainWindowBlocked);
    QCOMPARE(first.owner, form_); // a Wayland compositor places it by its owner
    const QString path =
        QDir(fixture_->Dir.Path()).absoluteFilePath(QStringLiteral("data/file2.diz"));
    const QString message =
        QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path);
    QCOMPARE(first.text, message);
    QCOMPARE(first.shown, message);
    QCOMPARE(form_->Memo1->Rows(), QStringList({"one", "Для"}));

    // The loop carried on; the next move over the same thumbnail tries again.
    const TBoxRecord second = withErrorBoxes([&] { moveOver(form_->Image2, {9, 9}); });
    QCOMPARE(second.count, 1);

    write(QStringLiteral("data/file2.diz"), "back");
    moveOver(form_->Image2, {12, 12});
    QCOMPARE(form_->Memo1->Rows(), QStringList({"back"}));
}

// The message names a folder, which is outside text: whatever it holds shows as it is.
void TMainFormTest::errorBoxShowsMarkupAsText()
{
    const QString folder = QStringLiteral("<b>bold</b> <title>x");
    QVERIFY(QDir().mkpath(folder)); // "<b>bold<" holding "b> <title>x"
    QVERIFY(QDir::setCurrent(folder));
    const QString message =
        QStringLiteral("Cannot open file \"%1/data/file3.diz\". No such file or "
                       "directory.")
            .arg(QDir::currentPath());
    const TBoxRecord box = withErrorBoxes([&] { moveOver(form_->Image3); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.shown, message);
}

void TMainFormTest::clickNeedsPressAndReleaseInside()
{
    QTest::mousePress(form_->Image2, Qt::LeftButton, {}, {10, 10});
    QTest::mouseRelease(form_->Image2, Qt::LeftButton, {}, {-30, 200});
    QTest::mouseClick(form_->Image2, Qt::RightButton, {}, {10, 10});
    QTest::mouseClick(form_, Qt::LeftButton, {}, {300, 30});  // background
    QTest::mouseClick(form_, Qt::LeftButton, {}, {300, 220}); // panel
    QVERIFY(desktop_->Requests.empty());
}

void TMainFormTest::doubleClickOpensOnce()
{
    // What a widget is given for a double click: the second press comes as a double click.
    const QPoint at(10, 10);
    QTest::mousePress(form_->Image4, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form_->Image4, Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, form_->Image4->mapToGlobal(at),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->Image4, &second);
    QTest::mouseRelease(form_->Image4, Qt::LeftButton, {}, at);
    QCOMPARE(desktop_->Requests.size(), std::size_t(1));
    QCOMPARE(desktop_->Requests.front().ModelPath, ModelCatalogue::Row(4).ModelPath);
}

// An error box opened during a press takes the pointer away: the release on the thumbnail, once
// the box is dismissed, opens nothing, as on Windows; the next click opens as ever.
void TMainFormTest::errorBoxDuringAPressCancelsTheClick()
{
    QVERIFY(QFile::remove(QStringLiteral("data/file2.diz")));
    QTest::mousePress(form_->Image2, Qt::LeftButton, {}, {5, 5});
    const TBoxRecord box = withErrorBoxes([&] { moveOver(form_->Image2, {9, 9}); });
    QCOMPARE(box.count, 1);
    QTest::mouseRelease(form_->Image2, Qt::LeftButton, {}, {9, 9});
    QVERIFY(desktop_->Requests.empty());

    QTest::mouseClick(form_->Image2, Qt::LeftButton, {}, {9, 9});
    QCOMPARE(desktop_->Requests.size(), std::size_t(1));
}

void TMainFormTest::exitCloses()
{
    QTest::mousePress(form_->Exit, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(form_->Exit, Qt::LeftButton, {}, {-100, 100});
    QVERIFY(form_->isVisible());

    QTest::mouseClick(form_->Exit, Qt::LeftButton, {}, {5, 5});
    QVERIFY(!form_->isVisible());
}

void TMainFormTest::hints()
{
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);

    const auto ask = [](QWidget* widget) {
        QHelpEvent help(QEvent::ToolTip, {5, 5}, widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
    };
    ask(form_->bground);
    QVERIFY(!QToolTip::isVisible());

    ask(form_->Image2);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Тренажер экскаватора: свободная анимация"));
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000); // hides by itself
}

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TMainFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
