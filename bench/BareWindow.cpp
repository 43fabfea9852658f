// The toolkit's floor: a Qt Widgets program that shows one 600x400 picture in a frameless
// window and nothing else, built the way the menu is.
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
    picture.show();
    return QApplication::exec();
}
