/*
 * Qt Test suite for TMainForm, run through TApplication. Before each test, init makes a fresh
 * temporary folder current, writes four descriptions under data, and shows a form built on a
 * desktop that records shell requests and opens nothing. After each test, cleanup tears this down.
 * The tests pin the fixed layout, fonts and pixels, and how hovering a thumbnail fills Memo1 from
 * its description. They also cover the error box on a failed read (caught by withErrorBoxes), the
 * open requests a click produces, the error-text rule and tooltips.
 */
#include "MainForm.h"

#include "Application.h"
#include "ModelCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>
#include <vector>

namespace {

// One recorded ShellExecute call: text fields turned into QString, and the optional Parameters and
// Directory kept only as whether they were set.
struct TRequest
{
    TNativeHandle owner;
    QString verb;
    QString file;
    bool parameters;
    bool directory;
    int showCommand;
};

// Replaces the real desktop so a click can be checked by what was requested rather than by a
// launched player.
class TRecordingDesktop : public TDesktop
{
public:
    std::intptr_t ShellExecute(const TShellRequest& request) override
    {
        // Uses the view's explicit length, since a string_view need not end in a zero byte.
        const auto text = [](std::string_view value) {
            return QString::fromUtf8(value.data(), qsizetype(value.size()));
        };
        requests.push_back({request.Owner, text(request.Verb), text(request.File),
                            request.Parameters.has_value(), request.Directory.has_value(),
                            request.ShowCommand});
        return 0; // as if no player were registered
    }

    std::vector<TRequest> requests;
};

// What an error box said, and how often one was shown.
struct TBoxRecord
{
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Set when the box, not the form, is the active modal widget and blocks the whole application.
    bool mainWindowBlocked = false;
};

// "Для" in Windows-1251.
const QByteArray Cyrillic("\xc4\xeb\xff");

} // namespace

// QTest runs each private slot as a test, with init before it and cleanup after it; a slot ending
// in _data supplies the rows for the slot of the same name.
class TMainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowLayout();
    void controlLayout_data();
    void controlLayout();
    void noticeLines();
    void pixels();

    void hoverShowsDescriptionsReadingOnlyOnChange();
    void hoverElsewhereChangesNothing();
    void equalTextLeavesThePanelUntouched();
    void longTextWrapsAndStaysInsideThePanel();
    void missingDescriptionShowsErrorBoxAndRetries();
    void errorText_data();
    void errorText();

    void clickOpensEachModelOnce();
    void clickNeedsPressAndReleaseInside();
    void doubleClickOpensOnce();
    void exitCloses();

    void hints();

private:
    void write(const QString& path, const QByteArray& bytes);
    void moveOver(QWidget* widget, QPoint position = {5, 5});
    // Runs the action; every error box it opens is recorded and dismissed with Enter.
    TBoxRecord withErrorBoxes(const std::function<void()>& action);

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
    std::unique_ptr<TRecordingDesktop> desktop_;
    std::unique_ptr<TMainForm> form_;
};

void TMainFormTest::init()
{
    // Saved so cleanup can leave the temporary folder before it is deleted.
    previousDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The relative data paths below and in the tests resolve against this folder.
    QVERIFY(QDir::setCurrent(dir_->path()));
    QVERIFY(QDir().mkdir(QStringLiteral("data")));
    // A CR LF break followed by non-ASCII bytes; the hover tests expect the lines "one" and "Для".
    write(QStringLiteral("data/file1.diz"), "one\r\n" + Cyrillic);
    // LF alone, so the tests can compare how the two line ends are shown.
    write(QStringLiteral("data/file2.diz"), "two\nlines");
    write(QStringLiteral("data/file3.diz"), "three");
    write(QStringLiteral("data/file4.diz"), "four");
    desktop_ = std::make_unique<TRecordingDesktop>();
    form_ = std::make_unique<TMainForm>(*desktop_);
    form_->show();
    // Mouse moves, clicks and grabs need a window that is actually exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TMainFormTest::cleanup()
{
    // The form was built on a reference to the desktop, so the form goes first. The old folder is
    // restored before the temporary one is removed, so the removed folder is no longer current.
    form_.reset();
    desktop_.reset();
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TMainFormTest::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A failed check returns from write only; the calling test carries on but is already marked
    // failed.
    QCOMPARE(file.write(bytes), bytes.size());
}

void TMainFormTest::moveOver(QWidget* widget, QPoint position)
{
    QTest::mouseMove(widget, position);
}

// A message box's exec runs a nested event loop, so the 10 ms timer keeps firing while action is
// blocked in it; it records the box and presses Enter, which lets action return. qWaitFor then
// waits, up to its default timeout, for no modal widget to remain.
TBoxRecord TMainFormTest::withErrorBoxes(const std::function<void()>& action)
{
    TBoxRecord record;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box can already be the active modal widget before it is shown; only a visible one is
        // recorded.
        if (box == nullptr || !box->isVisible())
            return;
        ++record.count;
        record.title = box->windowTitle();
        record.text = box->text();
        record.icon = box->icon();
        record.buttons = int(box->buttons().size());
        record.mainWindowBlocked = QApplication::activeModalWidget() != form_.get() &&
                                   box->windowModality() == Qt::ApplicationModal;
        // The box has one button, so Enter closes it.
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
    // Equal minimum and maximum sizes fix the window. It is one row taller than the 600 x 400
    // background, and pixels expects that row, y = 400, in the window's navy.
    QCOMPARE(form_->size(), QSize(600, 401));
    QCOMPARE(form_->minimumSize(), QSize(600, 401));
    QCOMPARE(form_->maximumSize(), QSize(600, 401));
    QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form_->palette().color(QPalette::Window), QColor(0, 0, 128));
    QCOMPARE(form_->windowTitle(), QStringLiteral("3D Модели"));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("3D Модели"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    QVERIFY(!form_->windowIcon().isNull());
    QCOMPARE(form_->windowIcon().availableSizes().first(), QSize(16, 16));
    QCOMPARE(form_->toolTip(), QString());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window is centred on the primary screen.
    QCOMPARE(form_->geometry().center(), screen.center());

    // Created, and so painted, in this order from the bottom up.
    QStringList order;
    // children() keeps creation order, and later siblings are painted over earlier ones.
    for (const QObject* child : form_->children())
        if (child->isWidgetType())
            order << child->objectName();
    QCOMPARE(order,
             QStringList({"bground", "Exit", "Image1", "Image2", "Image3", "Image4", "Memo1"}));
}

void TMainFormTest::controlLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");

    // Cursor shapes are kept as int so the column type matches the QFETCH in controlLayout.
    const int arrow = Qt::ArrowCursor, hand = Qt::PointingHandCursor;
    QTest::newRow("bground") << "bground" << QRect(0, 0, 600, 400) << arrow << "" << true;
    QTest::newRow("Exit") << "Exit" << QRect(568, 8, 23, 22) << hand << "Закрыть" << true;
    QTest::newRow("Image1") << "Image1" << QRect(16, 69, 150, 101) << hand
                            << "Экскаватор и грузовик: фиксированная анимация" << true;
    QTest::newRow("Image2") << "Image2" << QRect(432, 72, 150, 101) << hand
                            << "Тренажер экскаватора: свободная анимация" << true;
    QTest::newRow("Image3")
        << "Image3" << QRect(16, 272, 150, 101) << hand
        << "Тренажер экскаватора, подъемного крана и грузовика: свободная анимация" << true;
    QTest::newRow("Image4") << "Image4" << QRect(432, 272, 150, 101) << hand
                            << "Тренажер экскаватора: свободная анимация" << true;
    // Memo1 is the only disabled control, so it takes no clicks or focus.
    QTest::newRow("Memo1") << "Memo1" << QRect(194, 160, 201, 121) << arrow << "" << false;
}

void TMainFormTest::controlLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, cursor);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);

    auto* const control = form_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(int(control->cursor().shape()), cursor);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    QCOMPARE(control->isEnabled(), enabled);
    QVERIFY(control->isVisible());
}

void TMainFormTest::noticeLines()
{
    QCOMPARE(form_->Memo1->Lines(), QStringList({
                                        "Для работы 3D моделей ",
                                        "экскаваторов необходимо, чтобы на ",
                                        "Вашем компьютере был установлен ",
                                        "VRML-плейер.",
                                        "Его можно скачать по ссылке: ",
                                        "https://sourceforge.net/projects",
                                        "/freewrl/",
                                    }));
    const QStringList lines = form_->Memo1->Lines();
    // The link is split after 32 characters; the two parts hold 32 + 9 = 41 characters together.
    QCOMPARE(lines[5].size() + lines[6].size(), 41);
    QCOMPARE(lines[5].size(), 32);

    const QFont font = form_->Memo1->font();
    QCOMPARE(font.pixelSize(), 11);
    // Tahoma where installed, else its stand-ins, never the toolkit's default.
    const QStringList panelFamilies = {"Tahoma", "Liberation Sans", "DejaVu Sans"};
    QVERIFY2(panelFamilies.contains(QFontInfo(font).family()),
             qPrintable(QFontInfo(font).family()));
    // Memo1 is disabled, so its text is drawn in the disabled colour checked here.
    QCOMPARE(form_->Memo1->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(128, 128, 128));
    QCOMPARE(form_->Exit->font().pixelSize(), 16);
    QVERIFY(form_->Exit->font().bold());
    QCOMPARE(form_->Exit->text(), QStringLiteral("X"));
}

void TMainFormTest::pixels()
{
    // grab renders the whole 600 x 401 window, including the bottom row the background does not
    // cover.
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
    // Samples x = 0, 13, … 598 along the bottom row. 599 is not a multiple of 13, so the last
    // column is checked separately.
    for (int x = 0; x < 600; x += 13)
        QCOMPARE(shot.pixelColor(x, 400), navy);
    QCOMPARE(shot.pixelColor(599, 400), navy);
}

void TMainFormTest::hoverShowsDescriptionsReadingOnlyOnChange()
{
    moveOver(form_->Image1);
    QCOMPARE(form_->Memo1->Lines(), QStringList({"one", "Для"}));

    // Changed on disk while on show: not read again until another one came in between.
    write(QStringLiteral("data/file1.diz"), "one, edited");
    // Moves across Image1 at x = 5, 25, … 145 without leaving it, so the edited file must not be
    // read.
    for (int x = 5; x < 150; x += 20)
        moveOver(form_->Image1, {x, 50});
    QCOMPARE(form_->Memo1->Lines(), QStringList({"one", "Для"}));

    moveOver(form_->Image2);
    QCOMPARE(form_->Memo1->Lines(), QStringList({"two", "lines"})); // LF shows as CR LF would
    moveOver(form_->Image1);
    // Image2 came in between, so Image1 counts as a change and its file is read again, edit
    // included.
    QCOMPARE(form_->Memo1->Lines(), QStringList({"one, edited"}));
    moveOver(form_->Image4);
    QCOMPARE(form_->Memo1->Lines(), QStringList({"four"}));
}

void TMainFormTest::hoverElsewhereChangesNothing()
{
    const QStringList notice = form_->Memo1->Lines();
    moveOver(form_.get(), {300, 30});
    moveOver(form_.get(), {300, 220}); // over the panel
    moveOver(form_->Exit);
    QCOMPARE(form_->Memo1->Lines(), notice);

    moveOver(form_->Image3);
    moveOver(form_.get(), {300, 220});
    moveOver(form_.get(), {10, 10});
    QCOMPARE(form_->Memo1->Lines(), QStringList({"three"}));

    // Dragging from a thumbnail across another keeps the pressed one's description.
    QTest::mousePress(form_->Image3, Qt::LeftButton, {}, {5, 5});
    const QPoint overImage4 = form_->Image4->mapTo(form_.get(), QPoint(5, 5));
    QTest::mouseMove(form_.get(), overImage4);
    QTest::mouseRelease(form_.get(), Qt::LeftButton, {}, overImage4);
    QCOMPARE(form_->Memo1->Lines(), QStringList({"three"}));
    QVERIFY(desktop_->requests.empty());
}

void TMainFormTest::equalTextLeavesThePanelUntouched()
{
    // Same lines as file2 but with CR LF, so after Image2 the panel's text does not change.
    write(QStringLiteral("data/file4.diz"), "two\r\nlines");
    moveOver(form_->Image2);
    const QSignalSpy changes(form_->Memo1, &TMemo::TextChanged);
    moveOver(form_->Image4);
    // No TextChanged means a description equal to what is shown leaves Memo1 untouched.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(form_->Memo1->Lines(), QStringList({"two", "lines"}));
    // The key did change: back on 2 reads file2 again.
    write(QStringLiteral("data/file2.diz"), "two, edited");
    moveOver(form_->Image2);
    // The thumbnail itself did change to 4, so returning to 2 rereads file2.
    QCOMPARE(form_->Memo1->Lines(), QStringList({"two, edited"}));
}

void TMainFormTest::longTextWrapsAndStaysInsideThePanel()
{
    // Rows of the window holding anything darker than the white behind the text.
    const auto inkedRows = [&](int top, int bottom) {
        const QImage shot = form_->grab().toImage();
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 220; x < 370; ++x) { // inside the square
                // A pixel with lightness below 200 counts its row as inked; x = 220 … 369 stays
                // inside the square.
                if (shot.pixelColor(x, y).lightness() < 200) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    // Rows 282 … 299 lie below Memo1, which spans y = 160 … 280; they are blank before any long
    // text.
    QCOMPARE(inkedRows(282, 300), 0);

    // One long line of words wraps down the panel's whole height.
    write(QStringLiteral("data/file3.diz"), QByteArray("word ").repeated(200));
    moveOver(form_->Image3);
    // Rows 260 … 280 are the panel's last 21 rows, so ink there shows the text wrapped all the way
    // down.
    QVERIFY(inkedRows(260, 281) > 0);
    // Nothing is drawn past the panel's bottom edge: the square below stays white.
    QCOMPARE(inkedRows(282, 300), 0);
}

void TMainFormTest::missingDescriptionShowsErrorBoxAndRetries()
{
    moveOver(form_->Image1);
    // Image1 is already shown, so moving to Image2 must read the now missing file.
    QVERIFY(QFile::remove(QStringLiteral("data/file2.diz")));

    const TBoxRecord first = withErrorBoxes([&] { moveOver(form_->Image2); });
    QCOMPARE(first.count, 1);
    QCOMPARE(first.title, QStringLiteral("3D Модели"));
    QCOMPARE(first.icon, QMessageBox::Critical);
    QCOMPARE(first.buttons, 1);
    QVERIFY(first.mainWindowBlocked);
    // The box names the file by its absolute path inside the temporary folder.
    const QString path = QDir(dir_->path()).absoluteFilePath(QStringLiteral("data/file2.diz"));
    QCOMPARE(first.text,
             QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path));
    // A failed read leaves the previous description in the panel.
    QCOMPARE(form_->Memo1->Lines(), QStringList({"one", "Для"}));

    // The loop carried on; the next move over the same thumbnail tries again.
    const TBoxRecord second = withErrorBoxes([&] { moveOver(form_->Image2, {9, 9}); });
    // A second box shows that the failed read was not taken as the current description.
    QCOMPARE(second.count, 1);

    write(QStringLiteral("data/file2.diz"), "back");
    moveOver(form_->Image2, {12, 12});
    QCOMPARE(form_->Memo1->Lines(), QStringList({"back"}));
}

void TMainFormTest::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows pin the rule by character code. A final '-' (0x2D) sorts below '.' (0x2E) and gets
    // no stop, and a final '.' none either. A final '/' (0x2F), a Latin letter or a Cyrillic
    // letter gets one. An empty message stays empty.
    QTest::newRow("letter") << "No such file"
                            << "No such file.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("below the stop") << "a-"
                                    << "a-";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("cyrillic") << "Ошибка"
                              << "Ошибка.";
    QTest::newRow("empty") << ""
                           << "";
}

void TMainFormTest::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(TApplication::ErrorText(message), shown);
}

void TMainFormTest::clickOpensEachModelOnce()
{
    // Row N opens the Nth of these relative, backslash-separated paths.
    const QStringList models = {"data\\excanim1.wrl", "data\\excanim3.wrl", "data\\excanim4.wrl",
                                "data\\excavator10.wrl"};
    const QStringList before = form_->Memo1->Lines();
    for (int row = 1; row <= 4; ++row) {
        auto* const image = form_->findChild<TImage*>(QStringLiteral("Image%1").arg(row));
        QTest::mouseClick(image, Qt::LeftButton, {}, {20, 20});
        QCOMPARE(desktop_->requests.size(), std::size_t(row));
        const TRequest& request = desktop_->requests.back();
        QCOMPARE(request.file, models[row - 1]);
        QCOMPARE(request.verb, QStringLiteral("open"));
        // The form's native window handle is passed as the owner of each request.
        QCOMPARE(request.owner, static_cast<TNativeHandle>(form_->winId()));
        QVERIFY(!request.parameters);
        QVERIFY(!request.directory);
        QCOMPARE(request.showCommand, 1);
    }
    // A click is no hover: the panel is as it was.
    QCOMPARE(form_->Memo1->Lines(), before);
}

void TMainFormTest::clickNeedsPressAndReleaseInside()
{
    QTest::mousePress(form_->Image2, Qt::LeftButton, {}, {10, 10});
    // The press is inside, but the release at (-30, 200) falls outside Image2, so no click
    // happens.
    QTest::mouseRelease(form_->Image2, Qt::LeftButton, {}, {-30, 200});
    // Only the left button opens a model.
    QTest::mouseClick(form_->Image2, Qt::RightButton, {}, {10, 10});
    QTest::mouseClick(form_.get(), Qt::LeftButton, {}, {300, 30});  // background
    QTest::mouseClick(form_.get(), Qt::LeftButton, {}, {300, 220}); // panel
    QVERIFY(desktop_->requests.empty());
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
    // Only the first press and release open the model; the double-click press and its release add
    // nothing.
    QCOMPARE(desktop_->requests.size(), std::size_t(1));
    QCOMPARE(desktop_->requests.front().file, QStringLiteral("data\\excavator10.wrl"));
}

void TMainFormTest::exitCloses()
{
    QTest::mousePress(form_->Exit, Qt::LeftButton, {}, {5, 5});
    // Releasing outside the button cancels it, so the window stays shown.
    QTest::mouseRelease(form_->Exit, Qt::LeftButton, {}, {-100, 100});
    QVERIFY(form_->isVisible());

    QTest::mouseClick(form_->Exit, Qt::LeftButton, {}, {5, 5});
    QVERIFY(!form_->isVisible());
}

void TMainFormTest::hints()
{
    // The style must report a 500 ms tooltip delay.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);

    const auto ask = [](QWidget* widget) {
        // Sending the help event directly asks for the tooltip at once, without waiting for the
        // delay.
        QHelpEvent help(QEvent::ToolTip, {5, 5}, widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
    };
    ask(form_->bground);
    // bground has an empty tooltip, so no tip appears.
    QVERIFY(!QToolTip::isVisible());

    ask(form_->Image2);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Тренажер экскаватора: свободная анимация"));
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000); // hides by itself
}

int main(int argc, char* argv[])
{
    // The application object must exist before the test object and its widgets. qExec gets argc
    // and argv so QTest reads its own options.
    TApplication application(argc, argv);
    TMainFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
