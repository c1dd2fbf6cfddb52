// The eye finder on drawn mascots: a light blob on a transparent square with
// dark spots placed to hit each rule (size, place, margin, pairing), and the
// once-per-picture answer shared by everyone waiting for it.

#include "Avatars/AvatarFaces.h"
#include "Avatars/Avatars.h"
#include "Avatars/FaceDetector.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The one fill for each drawn body and also the colour faces() expects of the eyelids, so a change
// here moves both together.
const QColor bodyColour(0xF0, 0xC0, 0x80);

// Centre and radii in pixels of the 256-pixel square. The last two numbers are half axes: {{100,
// 110}, 8, 8} is a dot 16 pixels wide that spans x from 92 to 108.
struct Spot
{
    QPointF centre;
    double rx;
    double ry;
};

// A 256-pixel mascot: an oval body from 28 to 228 with the spots on it.
QImage mascot(const QList<Spot> &spots, bool transparentBody = false)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the square has to be cleared before the body is
    // drawn, or the area around it would not be transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (!transparentBody) {
        p.setBrush(bodyColour);
        // Centre (128, 128) and radius 100, the numbers against which the spots below are placed.
        p.drawEllipse(QRectF(28, 28, 200, 200));
    }
    p.setBrush(QColor(0x15, 0x12, 0x10));
    for (const Spot &s : spots)
        p.drawEllipse(s.centre, s.rx, s.ry);
    return image;
}

// The side 256 equals the size of the drawn mascots, so their spots keep their coordinates in the
// bitmap. A picture that gives no bitmap and a picture without a face both come back as an empty
// optional.
std::optional<AvatarFace> detect(const QImage &image)
{
    const std::optional<FaceBitmap> bitmap = FaceBitmap::of(image, 256);
    return bitmap ? FaceDetector::detect(*bitmap) : std::nullopt;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table of the slot it is named after, which then runs once per row.
class TestFaceDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bitmapSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("bitmap");
        // The longer side becomes 256 and the other keeps the ratio: 512 to 256 halves both.
        QTest::newRow("wide") << QSize(512, 256) << QSize(256, 128);
        // The width would be 1 * 256 / 1000 = 0.256 and round to nothing; the row holds it at one
        // pixel.
        QTest::newRow("thin and tall") << QSize(1, 1000) << QSize(1, 256);
        QTest::newRow("small is enlarged to the side") << QSize(64, 64) << QSize(256, 256);
        // 200 * 256 / 300 = 170.67, which must round up to 171 and not be cut to 170.
        QTest::newRow("odd aspect rounds") << QSize(300, 200) << QSize(256, 171);
    }
    void bitmapSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, bitmap);
        QImage image(picture, QImage::Format_ARGB32);
        image.fill(Qt::white);
        const std::optional<FaceBitmap> made = FaceBitmap::of(image, 256);
        QVERIFY(made);
        QCOMPARE(QSize(made->width, made->height), bitmap);
        // Four bytes a pixel with no padding between rows, so 256 by 171 takes 175104 bytes.
        QCOMPARE(made->pixels.size(), qsizetype(bitmap.width()) * bitmap.height() * 4);
    }

    void emptyPictureHasNoBitmap() { QVERIFY(!FaceBitmap::of(QImage(), 256)); }

    void faces_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("eyes");        // 0: no face
        QTest::addColumn<bool>("open");

        QTest::newRow("two equal round eyes") << mascot({{{100, 110}, 8, 8}, {{156, 110}, 8, 8}}) << 2 << true;
        // 20 pixels wide and 10 tall: half as high as wide still counts as an eye, but as one that
        // is not open.
        QTest::newRow("two flat eyes are found, not open")
            << mascot({{{100, 110}, 10, 5}, {{156, 110}, 10, 5}}) << 2 << false;
        QTest::newRow("fully transparent") << mascot({}, true) << 0 << false;
        QImage opaque(256, 256, QImage::Format_ARGB32);
        opaque.fill(bodyColour);
        QTest::newRow("opaque square without spots") << opaque << 0 << false;
        // Both radii grow by the root of three, so it is the area that is three times as large:
        // about 603 square pixels against 201.
        QTest::newRow("one spot three times the other")
            << mascot({{{100, 110}, 8, 8}, {{156, 110}, 8 * std::sqrt(3.0), 8 * std::sqrt(3.0)}}) << 0 << false;
        // Neighbours are 48 pixels apart and alike in size and height, so nothing favours one pair
        // over the other.
        QTest::newRow("three equal spots in a row are ambiguous")
            << mascot({{{80, 110}, 7, 7}, {{128, 110}, 7, 7}, {{176, 110}, 7, 7}}) << 0 << false;
        // The second spot's centre lies 90 left of and 18 above the body's centre, about 91.8
        // away. That leaves 8.2 pixels to the outline, and the spot's radius of 8 uses up nearly
        // all of it.
        QTest::newRow("a spot at the outline is no eye")
            << mascot({{{100, 110}, 8, 8}, {{38, 110}, 8, 8}}) << 0 << false;
        QTest::newRow("five spots are too many")
            << mascot({{{60, 110}, 6, 6}, {{90, 110}, 6, 6}, {{120, 110}, 6, 6}, {{150, 110}, 6, 6}, {{180, 110}, 6, 6}})
            << 0 << false;
        // With the body running from 28 to 228, a height of 200 is 86 % of the way down.
        QTest::newRow("spots too low on the body")
            << mascot({{{100, 200}, 6, 6}, {{156, 200}, 6, 6}}) << 0 << false;
        // 50 pixels of height difference against 56 pixels sideways.
        QTest::newRow("spots too far apart in height")
            << mascot({{{100, 90}, 8, 8}, {{156, 140}, 8, 8}}) << 0 << false;
        QTest::newRow("specks too small") << mascot({{{100, 110}, 1, 1}, {{156, 110}, 1, 1}}) << 0 << false;
    }
    void faces()
    {
        QFETCH(QImage, picture);
        QFETCH(int, eyes);
        QFETCH(bool, open);
        const std::optional<AvatarFace> face = detect(picture);
        // The rows without a face end here, before the optional is read; their "open" value is
        // never looked at.
        if (eyes == 0) {
            QVERIFY(!face);
            return;
        }
        QVERIFY(face);
        // A failed QCOMPARE leaves the function, so the two indexed reads below run only when the
        // count is right.
        QCOMPARE(face->eyes.size(), eyes);
        QVERIFY(face->eyes[0].rect.x() < face->eyes[1].rect.x());
        for (const AvatarEye &eye : face->eyes) {
            QCOMPARE(eye.open, open);
            // The lids take the body's colour around the eye.
            for (const FaceColor &c : {eye.lidTop, eye.lidBottom}) {
                // 0.01 of the full range is about two and a half steps of 255, which leaves room
                // for rounding but not for a lid mixed with the dark spot.
                QVERIFY2(std::abs(c.r - bodyColour.redF()) < 0.01, qPrintable(QString::number(c.r)));
                QVERIFY(std::abs(c.g - bodyColour.greenF()) < 0.01);
                QVERIFY(std::abs(c.b - bodyColour.blueF()) < 0.01);
            }
        }
    }

    void eyeBoxesAreFractionsOfThePicture()
    {
        const std::optional<AvatarFace> face = detect(mascot({{{100, 110}, 8, 8}, {{156, 110}, 8, 8}}));
        QVERIFY(face);
        const QRectF left = face->eyes[0].rect;
        // A hundredth of the picture is 2.56 pixels, the slack given to the smoothed edges of the
        // spot. The expected width is the diameter, 16 / 256 = 0.0625.
        QVERIFY(std::abs(left.center().x() - 100.0 / 256) < 0.01);
        QVERIFY(std::abs(left.center().y() - 110.0 / 256) < 0.01);
        QVERIFY(std::abs(left.width() - 16.0 / 256) < 0.01);
    }

    void blobsComeInOrderOfTheirFirstPixel()
    {
        // The higher spot is the right-hand one. Blobs sorted from left to right would start with
        // x = 100 and fail the last check.
        const std::optional<FaceBitmap> bitmap = FaceBitmap::of(mascot({{{156, 90}, 6, 6}, {{100, 150}, 6, 6}}), 256);
        QVERIFY(bitmap);
        const QList<FaceDetector::Blob> found = FaceDetector::blobs(*bitmap);
        QCOMPARE(found.size(), 2);
        QVERIFY(found[0].minY < found[1].minY);
        QVERIFY(std::abs(found[0].centreX() - 156) < 1);
    }

    void sampleTakesTheUpperMedian()
    {
        // Four skin pixels of red 0.2, 0.4, 0.6, 0.8 in one row: the upper median is 0.6.
        FaceBitmap bitmap;
        bitmap.width = 4;
        bitmap.height = 1;
        bitmap.pixels = QByteArray(16, char(0));
        // Deliberately unsorted. In order they are 51, 102, 153, 204, and the entry at index 4 / 2
        // = 2 is 153, or 0.6.
        const int reds[] = {204, 102, 153, 51};
        for (int i = 0; i < 4; ++i) {
            bitmap.pixels[4 * i] = char(reds[i]);
            bitmap.pixels[4 * i + 1] = char(255);
            bitmap.pixels[4 * i + 3] = char(255);
        }
        // A region is a range of x and a range of y, both ends included: 0 to 3 in row 0 takes all
        // four pixels. The later region, -5 to 1, keeps only pixels 0 and 1, one short of the
        // three needed.
        const std::optional<FaceColor> colour = FaceDetector::sample(bitmap, {{{0, 3}, {0, 0}}});
        QVERIFY(colour);
        QCOMPARE(colour->r, 153 / 255.0);
        // Regions reaching outside the bitmap count only what is inside; under three samples, nothing.
        QVERIFY(!FaceDetector::sample(bitmap, {{{-5, 1}, {0, 3}}}));
    }

    void everyWaiterIsAnsweredOnce()
    {
        const QImage picture = mascot({{{100, 110}, 8, 8}, {{156, 110}, 8, 8}});
        // The counter is shared by the whole process and other tests raise it too, so only the
        // difference from here means something.
        const int before = AvatarFaces::detectionsStarted();
        // Each callback adds its own number, negative when no face came, so one list shows order,
        // result and repeated calls.
        QList<int> order;
        QObject context;
        AvatarFaces::face(picture, &context, [&](const std::optional<AvatarFace> &f) { order.append(f ? 1 : -1); });
        AvatarFaces::face(picture, &context, [&](const std::optional<AvatarFace> &f) { order.append(f ? 2 : -2); });
        // Nothing may be answered inside the first two calls; the answers arrive once QTRY_COMPARE
        // runs the event loop.
        QVERIFY(order.isEmpty());
        QTRY_COMPARE(order, (QList<int>{1, 2}));
        QCOMPARE(AvatarFaces::detectionsStarted(), before + 1);
        // Known now: answered at once, without a new detection.
        AvatarFaces::face(picture, &context, [&](const std::optional<AvatarFace> &f) { order.append(f ? 3 : -3); });
        // A plain QCOMPARE runs no event loop, so the third answer must have come within the call
        // itself.
        QCOMPARE(order, (QList<int>{1, 2, 3}));
        QCOMPARE(AvatarFaces::detectionsStarted(), before + 1);
    }

    void aGoneAvatarIsNotAnswered()
    {
        const QImage picture = mascot({{{100, 110}, 8, 8}, {{156, 110}, 8, 8}});
        bool called = false;
        // On the heap, so that it can be deleted while its answer is still outstanding: no events
        // run between the request and the delete.
        auto *context = new QObject;
        AvatarFaces::face(picture, context, [&](const std::optional<AvatarFace> &) { called = true; });
        delete context;
        QObject keep;
        bool later = false;
        // A second waiter for the same picture marks the point in time at which the first would
        // have been answered. Without it, "not called" could just mean "not yet".
        AvatarFaces::face(picture, &keep, [&](const std::optional<AvatarFace> &) { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(!called);
    }

    void theShippedMascotsHaveEyes_data()
    {
        QTest::addColumn<QString>("path");
        // These kinds are listed by hand, so a new one needs its entry here, while the gallery
        // rows below follow the gallery's own list.
        for (AgentKind kind : {AgentKind::claude, AgentKind::codex, AgentKind::gemini, AgentKind::opencode,
                               AgentKind::custom})
            QTest::newRow(qPrintable(rawText(kind))) << Avatars::defaultFile(kind, false);
        QTest::newRow("maestro") << Avatars::defaultFile(AgentKind::shell, true);
        for (const Avatars::GalleryEntry &entry : Avatars::gallery())
            QTest::newRow(qPrintable(entry.file)) << Avatars::galleryFile(entry.file);
    }
    void theShippedMascotsHaveEyes()
    {
        QFETCH(QString, path);
        const QImage picture = Avatars::decode(path, 256);
        // A null image has no alpha channel either, so a file that cannot be decoded also stops
        // here, with its path in the message.
        QVERIFY2(picture.hasAlphaChannel(), qPrintable(path));
        const std::optional<AvatarFace> face = detect(picture);
        QVERIFY2(face, qPrintable(path));
        QVERIFY(face->eyes[0].open && face->eyes[1].open);
    }

    void aNullPictureIsAnsweredAtOnce()
    {
        QObject context;
        bool none = false;
        // Starting from false, the flag ends up true only if the callback ran during this call and
        // got no face.
        AvatarFaces::face(QImage(), &context, [&](const std::optional<AvatarFace> &f) { none = !f; });
        QVERIFY(none);
    }
};

// Supplies the application object whose event loop the QTRY checks run. The moc file is included
// below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFaceDetector)
#include "tst_facedetector.moc"
