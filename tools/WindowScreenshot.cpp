// Saves a PNG of one X window (by id) or of the whole screen: window-screenshot OUT.png [ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window-screenshot OUT.png [WINDOW-ID]\n");
        return 2;
    }
    const WId window = argc > 2 ? WId(QString(argv[2]).toULongLong(nullptr, 0)) : 0;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(argv[1])) {
        std::fprintf(stderr, "window-screenshot: no picture of %s\n",
                     argc > 2 ? argv[2] : "the screen");
        return 1;
    }
    return 0;
}
