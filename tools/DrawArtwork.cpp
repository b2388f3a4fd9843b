// Draws the window's pictures into a Resource folder: draw-artwork data/Resource
// Action images (43 × 43), control images (16), the big play button (56), the control
// panel's two images, the nine category icons, the row and chooser profile pictures, the task
// list's guide pictures, the splash picture and the program icon. Everything is drawn here; nothing
// is taken from elsewhere.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

const QColor kBlue(0x2f, 0x7b, 0xd8), kGreen(0x34, 0xa8, 0x5a), kRed(0xd9, 0x4b, 0x45);
const QColor kOrange(0xf0, 0x9a, 0x2a), kPurple(0x8a, 0x5c, 0xd0), kSlate(0x55, 0x63, 0x74);
const QColor kTeal(0x1f, 0xa3, 0xa8);

using TPainting = std::function<void(QPainter&, double size)>;

// Paints one picture and writes it in the format its extension names. The painting receives only
// the width: square pictures use it as their side, while the splash and guide paintings rely on
// fixed heights that must match the ones passed here.
bool Save(const QString& path, int width, int height, const TPainting& paint,
          const QColor& background = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary memory, so it is filled even when the background is
    // transparent.
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, width);
    // Painting has to be finished before the image is saved.
    painter.end();
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path)) return true;
    std::fprintf(stderr, "draw-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

// A soft round tile in `colour` filling most of the square, the base of every action image.
void Tile(QPainter& p, double s, const QColor& colour) {
    // All measures are shares of the side. For a 43 pixel image the tile runs from 2.58 to 40.42,
    // which leaves room for the outline.
    const QRectF r(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(110));
    p.setPen(QPen(colour.darker(130), s * 0.03));
    p.setBrush(fill);
    p.drawRoundedRect(r, s * 0.2, s * 0.2);
    // A gloss over the upper half.
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    // The white fades to nothing at the tile's centre, 0.5 s, and the shape filled with it ends at
    // about 0.512 s, so the gloss shows no lower edge.
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(
        QRectF(r.left() + s * 0.04, r.top() + s * 0.03, r.width() - s * 0.08, r.height() * 0.48),
        s * 0.16, s * 0.16);
}

// The round cap lengthens a line by half the pen's width at each end, and it turns a single drawn
// point into a round dot, which List uses for its bullets.
QPen Stroke(double width, const QColor& colour = Qt::white) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Points right, reaching 0.4 h to the left of the centre and 0.5 h to the right. A negative height
// swaps the sides and makes it point left, as the convert image does for its second arrow head.
void Triangle(QPainter& p, QPointF centre, double h, const QColor& c) {
    QPainterPath path;
    path.moveTo(centre.x() - h * 0.4, centre.y() - h * 0.5);
    path.lineTo(centre.x() + h * 0.5, centre.y());
    path.lineTo(centre.x() - h * 0.4, centre.y() + h * 0.5);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void Bars(QPainter& p, QPointF centre, double h, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // With h = 100 each bar is 28 wide: one spans -39.2 to -11.2 from the centre, the other 11.2
    // to 39.2, so the pair stays centred.
    const double w = h * 0.28;
    p.drawRoundedRect(QRectF(centre.x() - w * 1.4, centre.y() - h / 2, w, h), w * 0.2, w * 0.2);
    p.drawRoundedRect(QRectF(centre.x() + w * 0.4, centre.y() - h / 2, w, h), w * 0.2, w * 0.2);
}

void Square(QPainter& p, QPointF centre, double h, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(centre.x() - h / 2, centre.y() - h / 2, h, h), h * 0.12, h * 0.12);
}

void Plus(QPainter& p, QPointF centre, double h, double width, const QColor& c) {
    p.setPen(Stroke(width, c));
    p.drawLine(QPointF(centre.x() - h / 2, centre.y()), QPointF(centre.x() + h / 2, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - h / 2), QPointF(centre.x(), centre.y() + h / 2));
}

void Cross(QPainter& p, QPointF centre, double h, double width, const QColor& c) {
    p.setPen(Stroke(width, c));
    // The strokes are the diagonals of a square with side h, so each is about 1.41 h long before
    // its round ends.
    const double d = h / 2;
    p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
    p.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
}

// A piece of film: a frame with perforations on both sides.
void Film(QPainter& p, QRectF r, const QColor& frame, const QColor& holes) {
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    p.drawRoundedRect(r, r.width() * 0.08, r.width() * 0.08);
    p.setBrush(holes);
    // The height is split into nine equal rows. Holes fill rows 1, 3, 5 and 7 counted from 0,
    // which leaves frame above, below and between them.
    const double hole = r.height() / 9;
    for (int i = 0; i < 4; ++i) {
        const double y = r.top() + hole * (1 + 2 * i);
        p.drawRect(QRectF(r.left() + hole * 0.5, y, hole, hole));
        p.drawRect(QRectF(r.right() - hole * 1.5, y, hole, hole));
    }
    // The picture area is drawn in the colour of the holes, 2.3 holes in from each side. The
    // rectangle must therefore be wider than 4.6 / 9, about 0.51, of its height, or nothing is
    // left for this area.
    p.drawRect(QRectF(r.left() + hole * 2.3, r.top() + hole, r.width() - hole * 4.6,
                      r.height() - hole * 2));
}

void Scissors(QPainter& p, double s, const QColor& c) {
    p.setPen(Stroke(s * 0.07, c));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s * 0.34, s * 0.68), s * 0.1, s * 0.1);
    p.drawEllipse(QPointF(s * 0.66, s * 0.68), s * 0.1, s * 0.1);
    // The blades mirror each other about the middle and cross at about (0.5 s, 0.46 s), each
    // running from its handle to the opposite side.
    p.drawLine(QPointF(s * 0.40, s * 0.60), QPointF(s * 0.66, s * 0.24));
    p.drawLine(QPointF(s * 0.60, s * 0.60), QPointF(s * 0.34, s * 0.24));
}

void Folder(QPainter& p, QRectF r, const QColor& c) {
    QPainterPath path;
    // The top 15% of the rectangle stays empty. The tab takes the left 38% of the width and slopes
    // down to the folder's body at 48%.
    path.moveTo(r.left(), r.top() + r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.3);
    path.lineTo(r.right(), r.top() + r.height() * 0.3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    // The outline never gets thinner than one pixel: the 16 pixel panel image has a folder 13.44
    // wide, whose 6% would be only 0.81.
    p.setPen(QPen(c.darker(140), std::max(1.0, r.width() * 0.06)));
    p.setBrush(c);
    p.drawPath(path);
}

void List(QPainter& p, QRectF r, const QColor& c) {
    p.setPen(Stroke(std::max(1.5, r.height() * 0.14), c));
    for (int i = 0; i < 3; ++i) {
        // The three rows lie at 20%, 50% and 80% of the height.
        const double y = r.top() + r.height() * (0.2 + 0.3 * i);
        p.drawPoint(QPointF(r.left() + r.width() * 0.1, y));
        p.drawLine(QPointF(r.left() + r.width() * 0.32, y), QPointF(r.right(), y));
    }
}

void Speaker(QPainter& p, double s, const QColor& c, bool muted) {
    QPainterPath body;
    body.moveTo(s * 0.12, s * 0.38);
    body.lineTo(s * 0.3, s * 0.38);
    body.lineTo(s * 0.52, s * 0.18);
    body.lineTo(s * 0.52, s * 0.82);
    body.lineTo(s * 0.3, s * 0.62);
    body.lineTo(s * 0.12, s * 0.62);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
    // The muted speaker shows a red cross in the place of the sound waves, so it returns before
    // they are drawn.
    if (muted) {
        Cross(p, QPointF(s * 0.77, s * 0.5), s * 0.3, s * 0.1, kRed);
        return;
    }
    p.setPen(Stroke(s * 0.08, c));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // goes from 60 degrees below to 60 degrees above the right side.
    p.drawArc(QRectF(s * 0.45, s * 0.3, s * 0.3, s * 0.4), -60 * 16, 120 * 16);
    p.drawArc(QRectF(s * 0.45, s * 0.14, s * 0.46, s * 0.72), -60 * 16, 120 * 16);
}

void Arrow(QPainter& p, double s, const QColor& c, bool up) {
    QPainterPath path;
    // The downward arrow is the upward one mirrored about the middle: 0.18 becomes 0.82, 0.58
    // becomes 0.42 and the shaft's end moves from 0.84 to 0.16. A change to one side needs its
    // counterpart in the other.
    const double tip = up ? s * 0.18 : s * 0.82, base = up ? s * 0.58 : s * 0.42;
    path.moveTo(s * 0.5, tip);
    path.lineTo(s * 0.86, base);
    path.lineTo(s * 0.64, base);
    path.lineTo(s * 0.64, up ? s * 0.84 : s * 0.16);
    path.lineTo(s * 0.36, up ? s * 0.84 : s * 0.16);
    path.lineTo(s * 0.36, base);
    path.lineTo(s * 0.14, base);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void Star(QPainter& p, QPointF centre, double radius, const QColor& c) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the full radius for the tips and 45% of
        // it for the notches.
        const double r = i % 2 ? radius * 0.45 : radius;
        const double angle = M_PI / 2 + i * M_PI / 5;
        // The first angle is 90 degrees and y grows downwards in Qt, so the sine is subtracted to
        // put the first tip at the top.
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() - r * std::sin(angle));
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void Wand(QPainter& p, double s, const QColor& c) {
    p.setPen(Stroke(s * 0.12, kSlate));
    p.drawLine(QPointF(s * 0.18, s * 0.84), QPointF(s * 0.6, s * 0.42));
    // Drawn after the stick so that the star covers its upper end.
    Star(p, QPointF(s * 0.68, s * 0.32), s * 0.26, c);
}

void Camera(QPainter& p, double s, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.56), s * 0.1, s * 0.1);
    // The top piece ends at 0.34 s, slightly inside the body that starts at 0.3 s, so no seam
    // shows between them.
    p.drawRect(QRectF(s * 0.34, s * 0.18, s * 0.3, s * 0.16));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.5, s * 0.58), s * 0.17, s * 0.17);
    p.setBrush(c.darker(130));
    p.drawEllipse(QPointF(s * 0.5, s * 0.58), s * 0.09, s * 0.09);
}

// A device outline with a screen, for the phone, tablet and similar categories.
void Device(QPainter& p, QRectF r, const QColor& c) {
    p.setPen(QPen(c.darker(140), r.width() * 0.05));
    p.setBrush(QColor(0x33, 0x3a, 0x44));
    p.drawRoundedRect(r, r.width() * 0.14, r.width() * 0.14);
    const QRectF screen =
        r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.16);
    QLinearGradient glow(screen.topLeft(), screen.bottomRight());
    glow.setColorAt(0, c.lighter(150));
    glow.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(screen);
}

void Disc(QPainter& p, double s, const QColor& c) {
    // The bright spot lies up and left of the disc's centre, which makes the surface look lit from
    // there.
    QRadialGradient shine(QPointF(s * 0.4, s * 0.4), s * 0.5);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(0.6, c.lighter(160));
    shine.setColorAt(1, c);
    p.setPen(QPen(c.darker(130), s * 0.03));
    p.setBrush(shine);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.44, s * 0.44);
    // The pen of the outer ring is still set, so the hub gets the same outline.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.1, s * 0.1);
}

void Note(QPainter& p, double s, const QColor& c) {
    p.setPen(Stroke(s * 0.08, c));
    p.drawLine(QPointF(s * 0.42, s * 0.72), QPointF(s * 0.42, s * 0.2));
    p.drawLine(QPointF(s * 0.42, s * 0.2), QPointF(s * 0.78, s * 0.14));
    p.drawLine(QPointF(s * 0.78, s * 0.14), QPointF(s * 0.78, s * 0.64));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Each head is centred 0.1 s to the left of its stem and is 0.13 s wide on either side, so it
    // overlaps the stem's foot.
    p.drawEllipse(QPointF(s * 0.32, s * 0.74), s * 0.13, s * 0.1);
    p.drawEllipse(QPointF(s * 0.68, s * 0.66), s * 0.13, s * 0.1);
}

// The "MP4" profile picture: a blue film card with the letters.
void ProfileCard(QPainter& p, double s) {
    Tile(p, s, kBlue);
    Film(p, QRectF(s * 0.2, s * 0.16, s * 0.6, s * 0.42), QColor(255, 255, 255, 220),
         kBlue.darker(115));
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Pixel sizes are whole numbers: the 42 pixel card gets letters of 10 and the 48 pixel one
    // letters of 12. Setting pixels and not points makes the result independent of the screen's
    // resolution.
    font.setPixelSize(int(s * 0.26));
    p.setFont(font);
    // Film leaves the painter without a pen, and text drawn that way would not appear.
    p.setPen(Qt::white);
    p.drawText(QRectF(0, s * 0.58, s, s * 0.32), Qt::AlignCenter, "MP4");
}

bool DrawActions(const QString& folder) {
    // The position in this array becomes the file name, so a new picture belongs at the end; one
    // put in between would renumber all that follow.
    const TPainting images[] = {
        [](QPainter& p, double s) {  // 0 stop
            Tile(p, s, kRed);
            Square(p, {s / 2, s / 2}, s * 0.36, Qt::white);
        },
        [](QPainter& p, double s) {  // 1 add files
            Tile(p, s, kBlue);
            Film(p, QRectF(s * 0.2, s * 0.2, s * 0.46, s * 0.56), Qt::white, kBlue);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            // The badge overlaps the film's lower right corner and so has to be painted after it.
            // The plus with its round ends is 0.24 s long, inside the badge's 0.34 s.
            p.drawEllipse(QPointF(s * 0.7, s * 0.7), s * 0.17, s * 0.17);
            Plus(p, {s * 0.7, s * 0.7}, s * 0.18, s * 0.06, Qt::white);
        },
        [](QPainter& p, double s) {  // 2 add folder
            Tile(p, s, kBlue);
            Folder(p, QRectF(s * 0.2, s * 0.24, s * 0.6, s * 0.5), kOrange);
        },
        [](QPainter& p, double s) {  // 3 list
            Tile(p, s, kSlate);
            List(p, QRectF(s * 0.24, s * 0.26, s * 0.52, s * 0.48), Qt::white);
        },
        [](QPainter& p, double s) {  // 4 film effects
            Tile(p, s, kPurple);
            Scissors(p, s, Qt::white);
        },
        [](QPainter& p, double s) {  // 5 settings
            Tile(p, s, kTeal);
            Star(p, {s / 2, s / 2}, s * 0.3, Qt::white);
        },
        [](QPainter& p, double s) {  // 6 pause
            Tile(p, s, kOrange);
            Bars(p, {s / 2, s / 2}, s * 0.4, Qt::white);
        },
        [](QPainter& p, double s) {  // 7 remove
            Tile(p, s, kSlate);
            Film(p, QRectF(s * 0.2, s * 0.2, s * 0.46, s * 0.56), Qt::white, kSlate);
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(s * 0.7, s * 0.7), s * 0.17, s * 0.17);
            p.setPen(Stroke(s * 0.06));
            p.drawLine(QPointF(s * 0.62, s * 0.7), QPointF(s * 0.78, s * 0.7));
        },
        [](QPainter& p, double s) {  // 8 convert
            Tile(p, s, kGreen);
            p.setPen(Stroke(s * 0.08));
            p.setBrush(Qt::NoBrush);
            // The arcs cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30 degrees. The
            // arrow heads sit where the arcs begin: at 30 degrees the circle passes (0.725 s, 0.37
            // s), next to the first head's centre.
            p.drawArc(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52), 30 * 16, 150 * 16);
            p.drawArc(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52), 210 * 16, 150 * 16);
            Triangle(p, {s * 0.72, s * 0.38}, s * 0.2, Qt::white);
            Triangle(p, {s * 0.28, s * 0.62}, -s * 0.2, Qt::white);
        },
        [](QPainter& p, double s) {  // 9 choose profile
            Tile(p, s, kTeal);
            List(p, QRectF(s * 0.24, s * 0.26, s * 0.52, s * 0.48), Qt::white);
        },
        [](QPainter& p, double s) {  // 10 resume
            Tile(p, s, kGreen);
            // Moved right of the middle because the triangle's weight lies towards its flat side:
            // from 0.362 s to 0.74 s its centre of gravity is at about 0.49 s.
            Triangle(p, {s * 0.53, s / 2}, s * 0.42, Qt::white);
        },
    };
    // A failed save does not end the loop, so each picture that cannot be written is reported in
    // the same run.
    bool ok = true;
    for (int i = 0; i < int(std::size(images)); ++i)
        ok &= Save(folder + "/Actions/" + QString::number(i) + ".png", 43, 43, images[i]);
    return ok;
}

bool DrawControls(const QString& folder) {
    // As with the actions, the position gives the file name; the notes after the entries hold the
    // numbers.
    const TPainting images[] = {
        [](QPainter& p, double s) {
            Square(p, {s / 2, s / 2}, s * 0.6, kSlate);
        },  // 0 stop
        [](QPainter& p, double s) {
            Bars(p, {s / 2, s / 2}, s * 0.66, kSlate);
        },  // 1 pause
        [](QPainter& p, double s) {
            Triangle(p, {s * 0.55, s / 2}, s * 0.7, kGreen);
        },                                                            // 2 play
        [](QPainter& p, double s) { Camera(p, s, kSlate); },          // 3 snapshot
        [](QPainter& p, double s) { Speaker(p, s, kSlate, true); },   // 4 muted
        [](QPainter& p, double s) { Speaker(p, s, kSlate, false); },  // 5 sound
        [](QPainter& p, double s) {
            Star(p, {s / 2, s / 2}, s * 0.46, kOrange);
        },                                                         // 6 effects
        [](QPainter& p, double s) { Wand(p, s, kPurple); },        // 7 edit
        [](QPainter& p, double s) { Arrow(p, s, kBlue, true); },   // 8 up
        [](QPainter& p, double s) { Arrow(p, s, kBlue, false); },  // 9 down
        [](QPainter& p, double s) {
            Cross(p, {s / 2, s / 2}, s * 0.5, s * 0.16, kRed);
        },  // 10
    };
    bool ok = true;
    for (int i = 0; i < int(std::size(images)); ++i)
        ok &= Save(folder + "/Controls/" + QString::number(i) + ".png", 16, 16, images[i]);
    return ok;
}

// The big play button over the video panels: a round disc to aim at, the play sign on it.
void BigPlay(QPainter& p, double s) {
    p.setPen(QPen(QColor(255, 255, 255, 230), s * 0.05));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    Triangle(p, {s * 0.55, s / 2}, s * 0.42, Qt::white);
}

bool DrawPanel(const QString& folder) {
    // The second picture is tried only when the first was written.
    return Save(folder + "/Panel/0.png", 16, 16,
                [](QPainter& p, double s) {
                    List(p, QRectF(s * 0.1, s * 0.14, s * 0.8, s * 0.72), kBlue);
                }) &&
           Save(folder + "/Panel/1.png", 16, 16, [](QPainter& p, double s) {
               Folder(p, QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.74), kOrange);
           });
}

bool DrawCategories(const QString& folder) {
    const TPainting icons[] = {
        [](QPainter& p, double s) {  // 0 common video
            Film(p, QRectF(s * 0.16, s * 0.1, s * 0.68, s * 0.8), kBlue, Qt::white);
        },
        [](QPainter& p, double s) {  // 1 HD video
            Tile(p, s, kPurple);
            QFont font("DejaVu Sans");
            font.setBold(true);
            font.setPixelSize(int(s * 0.4));
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "HD");
        },
        [](QPainter& p, double s) {  // 2 web video
            p.setPen(QPen(kTeal, s * 0.07));
            p.setBrush(kTeal.lighter(170));
            p.drawEllipse(QPointF(s / 2, s / 2), s * 0.4, s * 0.4);
            // The narrow ellipse inside the round one and the line across it read as a globe's
            // meridians and equator.
            p.drawEllipse(QPointF(s / 2, s / 2), s * 0.17, s * 0.4);
            p.drawLine(QPointF(s * 0.1, s / 2), QPointF(s * 0.9, s / 2));
        },
        [](QPainter& p, double s) {  // 3 phone
            Device(p, QRectF(s * 0.3, s * 0.08, s * 0.4, s * 0.84), kBlue);
        },
        [](QPainter& p, double s) {  // 4 tablet
            Device(p, QRectF(s * 0.14, s * 0.12, s * 0.72, s * 0.78), kTeal);
        },
        [](QPainter& p, double s) { Disc(p, s, kSlate); },  // 5 disc
        [](QPainter& p, double s) { Note(p, s, kGreen); },  // 6 audio
        [](QPainter& p, double s) {                         // 7 player devices
            Device(p, QRectF(s * 0.22, s * 0.1, s * 0.56, s * 0.8), kOrange);
        },
        [](QPainter& p, double s) {  // 8 other formats
            Folder(p, QRectF(s * 0.1, s * 0.16, s * 0.8, s * 0.68), kOrange);
        },
    };
    bool ok = true;
    for (int i = 0; i < int(std::size(icons)); ++i)
        ok &= Save(folder + "/Categories/" + QString::number(i) + ".png", 32, 32, icons[i]);
    return ok;
}

void Splash(QPainter& p, double width) {
    // The height has to equal the one main passes to Save for this picture, since only the width
    // arrives here.
    const double w = width, h = 260;
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    sky.setColorAt(1, QColor(0xd6, 0xe4, 0xf5));
    p.fillRect(QRectF(0, 0, w, h), sky);
    // Soft waves across the lower part.
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        // The waves start at heights 171.6, 195 and 218.4. Each is closed down to the bottom edge,
        // so the later ones lie over the earlier ones.
        const double base = h * (0.66 + 0.09 * i);
        wave.moveTo(0, base);
        wave.cubicTo(w * 0.3, base - 30 + 8 * i, w * 0.6, base + 26, w, base - 12);
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        // From wave to wave the blue gets less light, from 150 to 130 to 110, and more opaque,
        // from 120 to 160 to 200, so the picture deepens towards the bottom, where the white text
        // stands.
        QColor c = kBlue.lighter(150 - 20 * i);
        c.setAlpha(120 + 40 * i);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(wave);
    }
    // The mark: a film tile with a turning arrow.
    p.save();
    // Tile and Film draw from the origin, so the origin is moved for them. The restore puts it
    // back, or the texts below would be shifted as well.
    p.translate(36, 48);
    Tile(p, 86, kBlue);
    Film(p, QRectF(86 * 0.24, 86 * 0.2, 86 * 0.52, 86 * 0.6), Qt::white, kBlue);
    p.restore();
    QFont title("Noto Sans CJK SC");
    title.setBold(true);
    title.setPixelSize(30);
    p.setFont(title);
    p.setPen(QColor(0x1d, 0x3f, 0x6e));
    p.drawText(QRectF(140, 46, w - 150, 40), Qt::AlignLeft | Qt::AlignVCenter, "Brevolt MKV");
    QFont subtitle("Noto Sans CJK SC");
    subtitle.setPixelSize(22);
    p.setFont(subtitle);
    p.setPen(QColor(0x2f, 0x5a, 0x93));
    p.drawText(QRectF(140, 88, w - 150, 32), Qt::AlignLeft | Qt::AlignVCenter, "视频转换器");
    QFont small("Noto Sans CJK SC");
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h - 30, w - 16, 20), Qt::AlignRight | Qt::AlignVCenter,
               "版本 1.2.1  正在启动...");
    p.setPen(QPen(QColor(0x9b, 0xb5, 0xd6), 1));
    p.setBrush(Qt::NoBrush);
    // The half pixel puts the one pixel pen on the middle of the outermost pixels, which keeps the
    // frame sharp and inside the picture.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
}

// The task list's two guide pictures, shown until files are first added: a pointer up to the
// add button with how to add files, and how to choose and convert several at once.
void Guide(QPainter& p, double width, bool pointer, const QStringList& lines) {
    if (pointer) {
        QPainterPath curve;
        curve.moveTo(60, 70);
        curve.cubicTo(30, 60, 22, 40, 26, 16);
        p.setPen(Stroke(3, kBlue));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        QPainterPath head;
        // The head reaches from y = 4 to 18 and the curve ends at 16, so the line's round end is
        // hidden under it.
        head.moveTo(26, 4);
        head.lineTo(34, 18);
        head.lineTo(18, 18);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPath(head);
    }
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pointer ? 16 : 13);
    font.setBold(pointer);
    // Two lines fit each picture. With the pointer they start at 62 and 88 and end at 112 of 120;
    // without it they start at 6 and 28 and end at exactly 52 of 52. A third line would be cut
    // off.
    double y = pointer ? 62 : 6;
    const double x = pointer ? 72 : 12;
    for (const QString& line : lines) {
        p.setFont(font);
        p.setPen(font.bold() ? kBlue.darker(120) : kSlate);
        p.drawText(QRectF(x, y, width - x, 24), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += pointer ? 26 : 22;
        // Only the first line of the pointer guide is bold, larger and blue; from the second line
        // on both guides use the plain 13 pixel font, and the colour follows the bold setting.
        font.setBold(false);
        font.setPixelSize(13);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-artwork RESOURCE-FOLDER\n");
        return 2;
    }
    const QString folder = argv[1];
    bool ok =
        DrawActions(folder) && DrawControls(folder) && DrawPanel(folder) && DrawCategories(folder);
    ok &= Save(folder + "/mp4.png", 42, 42, ProfileCard);
    ok &= Save(folder + "/mp4.jpg", 48, 48, ProfileCard, Qt::white);
    ok &= Save(folder + "/splash.png", 400, 260, Splash);
    ok &= Save(folder + "/play-big.png", 56, 56, BigPlay);
    ok &= Save(folder + "/guide-info.png", 470, 120, [](QPainter& p, double w) {
        Guide(p, w, true,
              {"点击工具栏的 [添加文件] 按钮添加 MKV 视频", "也可以把文件或文件夹直接拖到这里"});
    });
    ok &= Save(folder + "/guide-index.png", 470, 52, [](QPainter& p, double w) {
        Guide(
            p, w, false,
            {"按住 [Ctrl] 或 [Shift] 点击可选中多个文件,", "为它们选择转换方案后点击 [开始转换]"});
    });
    // The same for the English window.
    ok &= Save(folder + "/guide-info-en.png", 470, 120, [](QPainter& p, double w) {
        Guide(p, w, true,
              {"Click [Add files] on the tool bar to add MKV videos",
               "or drop files and folders here"});
    });
    ok &= Save(folder + "/guide-index-en.png", 470, 52, [](QPainter& p, double w) {
        Guide(p, w, false,
              {"Hold [Ctrl] or [Shift] while clicking to select several files,",
               "choose a profile for them, then click [Convert]"});
    });
    ok &= Save(folder + "/app.png", 64, 64, [](QPainter& p, double s) {
        Tile(p, s, kBlue);
        Film(p, QRectF(s * 0.24, s * 0.2, s * 0.52, s * 0.6), Qt::white, kBlue);
    });
    return ok ? 0 : 1;
}
