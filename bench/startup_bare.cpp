// The yardstick of bench/startup: a bare Qt window with the login window's kinds of
// widgets (labels, a drop-down list, a password field, a button, a framed picture panel),
// shown at once, with nothing else of the program.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog window;
    window.setObjectName(QStringLiteral("Form21"));
    window.setWindowTitle(QStringLiteral("Bejelentkezés"));
    window.setFixedSize(699, 434);
    auto* heading = new QLabel(QStringLiteral("BEJELENTKEZÉS"), &window);
    heading->setGeometry(40, 30, 300, 40);
    auto* userLabel = new QLabel(QStringLiteral("Felhasználónév:"), &window);
    userLabel->setGeometry(40, 110, 200, 24);
    auto* users = new QComboBox(&window);
    users->setGeometry(40, 140, 380, 34);
    auto* passwordLabel = new QLabel(QStringLiteral("Jelszó:"), &window);
    passwordLabel->setGeometry(40, 200, 200, 24);
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(40, 230, 380, 34);
    auto* button = new QPushButton(QStringLiteral("Belépés"), &window);
    button->setGeometry(40, 300, 160, 40);
    auto* photo = new QFrame(&window);
    photo->setFrameShape(QFrame::StyledPanel);
    photo->setGeometry(470, 110, 190, 238);
    window.show();
    return app.exec();
}
