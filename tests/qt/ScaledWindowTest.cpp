// The window on a screen scaled to 200 %: the same layout, drawn from the large pictures.
#include "Application.h"
#include "MainForm.h"
#include "ModelCatalogue.h"
#include "RecordingDesktop.h"

#include <QTest>

class TScaledWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheLargePicturesInTheSameLayout();
};

void TScaledWindowTest::drawsTheLargePicturesInTheSameLayout()
{
    TRecordingDesktop desktop;
    TMainForm form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatioF(), 2.0);
    QCOMPARE(form.size(), QSize(600, 401));

    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(1200, 802));
    // The window colour below the picture, both device rows of it.
    for (int x = 0; x < 1200; x += 7) {
        QCOMPARE(shot.pixelColor(x, 800), QColor(0, 0, 128));
        QCOMPARE(shot.pixelColor(x, 801), QColor(0, 0, 128));
    }
    // Each thumbnail in its place, pixel for pixel the large picture, not the small one blown up.
    for (const TModelEntry& row : ModelCatalogue::Rows) {
        const QString slot = QString::fromUtf8(row.Slot.data(), qsizetype(row.Slot.size()));
        const QImage large =
            QImage(QStringLiteral(":/assets/%1@2x.png").arg(slot)).convertToFormat(shot.format());
        const QImage small =
            QImage(QStringLiteral(":/assets/%1.png").arg(slot)).convertToFormat(shot.format());
        QCOMPARE(large.size(), QSize(300, 202));
        const QImage drawn = shot.copy(2 * row.Bounds.Left, 2 * row.Bounds.Top, 300, 202);
        QVERIFY2(drawn == large, qPrintable(slot));
        QVERIFY2(drawn != small.scaled(300, 202), qPrintable(slot));
    }
}

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TScaledWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScaledWindowTest.moc"
