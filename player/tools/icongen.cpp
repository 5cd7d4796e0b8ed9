// Draws the player's pictures and writes them as a C++ source holding a
// resource table (see ResourceTable.h):
//
//   icongen theme <scheme> <output.cpp> [name-to-leave-out]
//       the nine transport icons of an icon theme in a colour scheme
//       ("Blue" or "Amber"), as ICO data with 16, 32, 48 and 64 pixel images;
//   icongen program <output.cpp>
//       the program's own pictures: the two Blank icons (ICO), the window
//       icon and the 400 x 150 logo (PNG).
//
// Everything is drawn from simple vector shapes on a unit square.
#include "../IcoFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// One button look: a vertical gradient from Top to Bottom, a Rim pen, the glyph colour, and a
// shadow colour drawn offset under the glyph.
struct Scheme {
  QColor Top, Bottom, Rim, Glyph, GlyphShadow;
  bool Round;  // round button, else rounded square
};

// The scheme name from the command line is looked up here exactly, with case mattering.
const std::map<QString, Scheme> Schemes = {
    {"Blue",
     {QColor(0x6c, 0xb4, 0xff), QColor(0x12, 0x46, 0xa0), QColor(0x0a, 0x26, 0x5c), QColor(Qt::white),
      QColor(0x08, 0x20, 0x50, 140), true}},
    {"Amber",
     {QColor(0x58, 0x58, 0x5c), QColor(0x1c, 0x1c, 0x20), QColor(0x00, 0x00, 0x00), QColor(0xff, 0xb0, 0x10),
      QColor(0x00, 0x00, 0x00, 160), false}},
};

using Glyph = std::function<void(QPainterPath &fill, QPainterPath &stroke)>;

QPolygonF Triangle(QPointF a, QPointF b, QPointF c) { return QPolygonF({a, b, c}); }

// A small rectangle with a trapezoid that widens to the right; closeSubpath closes the trapezoid's
// outline.
void Speaker(QPainterPath &fill) {
  fill.addRect(QRectF(0.22, 0.41, 0.11, 0.18));
  fill.addPolygon(QPolygonF({{0.33, 0.41}, {0.48, 0.28}, {0.48, 0.72}, {0.33, 0.59}}));
  fill.closeSubpath();
}

// Each entry pairs a resource name with a glyph drawn in the unit square. Shapes added to the
// first path are filled; lines added to the second are stroked. main writes the entries in this
// order, and MainIcon takes the first one.
const std::vector<std::pair<const char *, Glyph>> TransportGlyphs = {
    {"04PLAY",
     [](QPainterPath &f, QPainterPath &) {
       f.addPolygon(Triangle({0.38, 0.27}, {0.38, 0.73}, {0.76, 0.5}));
     }},
    {"03PAUSE",
     [](QPainterPath &f, QPainterPath &) {
       f.addRect(QRectF(0.31, 0.28, 0.14, 0.44));
       f.addRect(QRectF(0.55, 0.28, 0.14, 0.44));
     }},
    {"06STOP", [](QPainterPath &f, QPainterPath &) { f.addRect(QRectF(0.31, 0.31, 0.38, 0.38)); }},
    {"05REWIND",
     [](QPainterPath &f, QPainterPath &) {
       // Two left-pointing triangles that meet at x = 0.50.
       f.addPolygon(Triangle({0.50, 0.30}, {0.50, 0.70}, {0.23, 0.50}));
       f.addPolygon(Triangle({0.77, 0.30}, {0.77, 0.70}, {0.50, 0.50}));
     }},
    {"02FORWARD",
     [](QPainterPath &f, QPainterPath &) {
       f.addPolygon(Triangle({0.50, 0.30}, {0.50, 0.70}, {0.77, 0.50}));
       f.addPolygon(Triangle({0.23, 0.30}, {0.23, 0.70}, {0.50, 0.50}));
     }},
    {"07MUTEOFF",
     [](QPainterPath &f, QPainterPath &s) {
       Speaker(f);
       // Qt angles are degrees counterclockwise from three o'clock, so starting at 50 and sweeping
       // -100 traces a right-facing arc from 50° down to -50°; the larger rectangle gives a
       // second, outer arc.
       s.arcMoveTo(QRectF(0.40, 0.38, 0.20, 0.24), 50);
       s.arcTo(QRectF(0.40, 0.38, 0.20, 0.24), 50, -100);
       s.arcMoveTo(QRectF(0.38, 0.28, 0.34, 0.44), 50);
       s.arcTo(QRectF(0.38, 0.28, 0.34, 0.44), 50, -100);
     }},
    {"08MUTEON",
     [](QPainterPath &f, QPainterPath &s) {
       Speaker(f);
       // Each moveTo starts a new subpath, so the two diagonals form a cross and are not joined.
       s.moveTo(0.56, 0.40);
       s.lineTo(0.76, 0.60);
       s.moveTo(0.76, 0.40);
       s.lineTo(0.56, 0.60);
     }},
    {"09STEPBACKWARD",
     [](QPainterPath &f, QPainterPath &) {
       f.addRect(QRectF(0.27, 0.30, 0.09, 0.40));
       f.addPolygon(Triangle({0.73, 0.30}, {0.73, 0.70}, {0.40, 0.50}));
     }},
    {"10STEPFORWARD",
     [](QPainterPath &f, QPainterPath &) {
       f.addPolygon(Triangle({0.27, 0.30}, {0.27, 0.70}, {0.60, 0.50}));
       f.addRect(QRectF(0.64, 0.30, 0.09, 0.40));
     }},
};

// The transparent fill matters because a new QImage's pixels are uninitialised; antialiased edges
// are then blended over clear pixels.
QImage NewImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage DrawButton(const Scheme &scheme, const Glyph &glyph, int size) {
  QImage image = NewImage(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // After this scale, all coordinates are fractions of the icon size; the 0.04 rim pen is 1.28 px
  // at size 32.
  p.scale(size, size);
  // The 0.04 inset leaves room for the half of the rim pen that falls outside the body.
  const QRectF body(0.04, 0.04, 0.92, 0.92);
  QLinearGradient gradient(0, 0.04, 0, 0.96);
  gradient.setColorAt(0, scheme.Top);
  gradient.setColorAt(1, scheme.Bottom);
  p.setPen(QPen(scheme.Rim, 0.04));
  p.setBrush(gradient);
  if (scheme.Round)
    p.drawEllipse(body);
  else
    p.drawRoundedRect(body, 0.18, 0.18);

  QPainterPath fill;
  QPainterPath stroke;
  glyph(fill, stroke);
  // With winding fill, overlapping subpaths in a glyph stay filled instead of cancelling into
  // holes.
  fill.setFillRule(Qt::WindingFill);
  // Pass 0 draws the shadow shifted 0.025 down and right; pass 1 draws the glyph over it.
  // save/restore keeps the shift out of pass 1.
  for (int pass = 0; pass < 2; ++pass) {
    const QColor colour = pass == 0 ? scheme.GlyphShadow : scheme.Glyph;
    p.save();
    if (pass == 0) p.translate(0.025, 0.025);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(fill);
    // The stroke pen is 0.07 of the icon wide, and its round caps soften line ends such as the
    // cross arms.
    p.setPen(QPen(colour, 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
    p.restore();
  }
  return image;
}

// The Blank button's pictures: a monitor with a picture, and the same
// monitor dark.
QImage DrawMonitor(bool blank, int size) {
  QImage image = NewImage(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size, size);
  p.setPen(QPen(QColor(0x20, 0x20, 0x24), 0.04));
  p.setBrush(QColor(0x9a, 0x9c, 0xa4));
  // The bezel, neck and foot of the monitor; the screen is drawn next, inside the bezel.
  p.drawRoundedRect(QRectF(0.06, 0.14, 0.88, 0.62), 0.06, 0.06);
  p.drawRect(QRectF(0.42, 0.76, 0.16, 0.08));
  p.drawRoundedRect(QRectF(0.26, 0.84, 0.48, 0.07), 0.03, 0.03);
  if (blank) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(0.12, 0.20, 0.76, 0.50));
  } else {
    QLinearGradient sky(0, 0.20, 0, 0.70);
    sky.setColorAt(0, QColor(0x58, 0xb0, 0xff));
    sky.setColorAt(1, QColor(0xc8, 0xe8, 0xff));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(QRectF(0.12, 0.20, 0.76, 0.50));
    p.setBrush(QColor(0x2e, 0x8a, 0x3c));
    // Hills under the sky, then a sun near the upper right of the screen.
    p.drawPolygon(QPolygonF({{0.12, 0.70}, {0.34, 0.44}, {0.52, 0.62}, {0.64, 0.50}, {0.88, 0.70}}));
    p.setBrush(QColor(0xff, 0xd8, 0x40));
    p.drawEllipse(QPointF(0.72, 0.32), 0.06, 0.06);
  }
  return image;
}

QImage DrawLogo() {
  // The logo is opaque, and the background gradient covers every pixel, so no transparent fill is
  // needed.
  QImage image(400, 150, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, 150);
  background.setColorAt(0, QColor(0x0c, 0x1a, 0x3a));
  background.setColorAt(1, QColor(0x02, 0x05, 0x10));
  p.fillRect(image.rect(), background);
  // A beam of light from the lens on the left across the logo.
  QLinearGradient beam(60, 0, 400, 0);
  beam.setColorAt(0, QColor(0x80, 0xc0, 0xff, 110));
  beam.setColorAt(1, QColor(0x80, 0xc0, 0xff, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(beam);
  p.drawPolygon(QPolygonF({{62, 64}, {400, 18}, {400, 132}, {62, 86}}));
  // The focal point (46, 62) sits up and to the left of the centre (58, 75), which moves the
  // bright centre stop there.
  QRadialGradient lens(58, 75, 44, 46, 62);
  lens.setColorAt(0, QColor(0xe0, 0xf0, 0xff));
  lens.setColorAt(0.35, QColor(0x50, 0x9c, 0xf0));
  lens.setColorAt(1, QColor(0x0a, 0x30, 0x80));
  p.setPen(QPen(QColor(0xa0, 0xc8, 0xff), 3));
  p.setBrush(lens);
  p.drawEllipse(QPointF(58, 75), 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 230));
  p.drawPolygon(Triangle({48, 58}, {48, 92}, {76, 75}));
  // Film-strip perforations along the top and bottom edges.
  p.setBrush(QColor(0xff, 0xff, 0xff, 40));
  // The holes are 18 px apart from x 120: 120, 138, … 390, which gives 16 per edge.
  for (int x = 120; x < 400; x += 18) {
    p.drawRoundedRect(QRectF(x, 6, 10, 7), 2, 2);
    p.drawRoundedRect(QRectF(x, 137, 10, 7), 2, 2);
  }
  return image;
}

// Encodes into memory through a QBuffer; the result of save is not checked here.
QByteArray Png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Draws the picture at 16, 32, 48 and 64 pixels, in that order, and passes the four images to
// EncodeIco.
QByteArray IcoOf(const std::function<QImage(int)> &draw) {
  QList<QImage> images;
  for (int size : {16, 32, 48, 64}) images << draw(size);
  return EncodeIco(images);
}

// The generated source holds one array per resource, named resource0, resource1 and so on, then a
// GeneratedResources table of name, array and size, then GeneratedResourceCount.
bool WriteTable(const QString &fileName, const QString &comment,
                const std::vector<std::pair<QString, QByteArray>> &resources) {
  QByteArray out = "// Generated by icongen: " + comment.toUtf8() + "\n#include \"ResourceTable.h\"\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out += "static const unsigned char resource" + QByteArray::number(qulonglong(i)) + "[] = {";
    const QByteArray &data = resources[i].second;
    for (qsizetype j = 0; j < data.size(); ++j)
      out += (j % 20 == 0 ? "\n  " : "") + QByteArray::number(uchar(data[j])) + ",";
    out += "\n};\n";
  }
  out += "\nextern const IconResource GeneratedResources[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const QByteArray n = QByteArray::number(qulonglong(i));
    // sizeof on an unsigned char array gives its byte count, so each table entry carries its
    // resource's length.
    out += "  {\"" + resources[i].first.toUtf8() + "\", resource" + n + ", sizeof resource" + n + "},\n";
  }
  out += "};\nextern const size_t GeneratedResourceCount = " + QByteArray::number(qulonglong(resources.size())) + ";\n";
  QFile file(fileName);
  // Succeeds only if the file opens and every byte is written.
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// Exit status 2 means bad arguments; main uses 1 when a file cannot be written.
int Usage() {
  std::fprintf(stderr,
               "usage: icongen theme <Blue|Amber> <output.cpp> [name-to-leave-out]\n"
               "       icongen program <output.cpp>\n"
               "       icongen appicon <size> <output.png>\n");
  return 2;
}

// The program's own icon (window icon, desktop menus) at size x size.
QImage MainIcon(int size) { return DrawButton(Schemes.at("Blue"), TransportGlyphs.front().second, size); }

}  // namespace

int main(int argc, char **argv) {
  // Every mode needs at least a mode word and one more argument; theme and appicon check for a
  // fourth argument themselves.
  if (argc < 3) return Usage();
  const QString mode = QString::fromUtf8(argv[1]);
  std::vector<std::pair<QString, QByteArray>> resources;
  QString output;
  QString comment;
  // A theme call with only three arguments fails this test and reaches Usage.
  if (mode == "theme" && argc >= 4) {
    const auto scheme = Schemes.find(QString::fromUtf8(argv[2]));
    if (scheme == Schemes.end()) return Usage();
    // The name to leave out is compared with the full entry name, digits included and ignoring
    // case: "04play" drops PLAY. With no fifth argument it is empty, matches no name, and all nine
    // icons are kept.
    const QString leaveOut = argc >= 5 ? QString::fromUtf8(argv[4]) : QString();
    for (const auto &[name, glyph] : TransportGlyphs)
      if (leaveOut.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
        resources.push_back({name, IcoOf([&](int size) { return DrawButton(scheme->second, glyph, size); })});
    output = QString::fromUtf8(argv[3]);
    comment = "the " + scheme->first + " icon theme";
  } else if (mode == "program") {
    resources.push_back({"XBLANKOFF", IcoOf([](int size) { return DrawMonitor(false, size); })});
    resources.push_back({"XBLANKON", IcoOf([](int size) { return DrawMonitor(true, size); })});
    // The window icon is stored once, as a 64-pixel PNG, not as an ICO.
    resources.push_back({"MAINICON", Png(MainIcon(64))});
    resources.push_back({"LOGO400X150", Png(DrawLogo())});
    output = QString::fromUtf8(argv[2]);
    comment = "the program's own pictures";
  } else if (mode == "appicon" && argc >= 4) {
    // Text that is not a number converts to 0, which the range check rejects.
    const int size = QString::fromUtf8(argv[2]).toInt();
    if (size < 16 || size > 1024) return Usage();
    output = QString::fromUtf8(argv[3]);
    // appicon writes one PNG directly and returns before any resource table is built.
    if (!MainIcon(size).save(output, "PNG")) {
      std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(output));
      return 1;
    }
    return 0;
  } else {
    return Usage();
  }
  if (!WriteTable(output, comment, resources)) {
    std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(output));
    return 1;
  }
  return 0;
}
