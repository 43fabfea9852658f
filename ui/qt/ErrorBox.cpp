#include "ErrorBox.h"

#include "ErrorText.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

void ReportError(QWidget* owner, std::exception_ptr error) noexcept
{
    // Messages carry file names, which are bytes in the locale's encoding. They are shown as
    // they are: a name holding markup must not be taken for markup.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QString::fromLocal8Bit(ErrorText(std::move(error))), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
