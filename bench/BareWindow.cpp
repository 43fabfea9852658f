// The toolkit's floor: a Qt Widgets program that shows one 600x400 picture in a frameless
// window and nothing else, built the way the menu is. With --text it also draws one line of
// text, which is what brings in fontconfig and the fonts: the floor for any window with words.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QLabel picture;
    picture.setWindowFlags(Qt::FramelessWindowHint);
    picture.setPixmap(QPixmap(QStringLiteral(":/assets/bground.png")));
    picture.setFixedSize(600, 400);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto* words = new QLabel(QStringLiteral("3D Модели"), &picture); // owned by the picture
        words->move(16, 16);
    }
    picture.show();
    return QApplication::exec();
}
