// SPDX-License-Identifier: MIT
// The least Qt Widgets program: one window with a label and a button. The start-up script measures the
// game and the editor against it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Least window"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Привет")));
    auto *button = new QPushButton(QStringLiteral("OK"));
    QObject::connect(button, &QPushButton::clicked, &app, &QApplication::quit);
    layout->addWidget(button);
    window.show();
    return app.exec();
}
