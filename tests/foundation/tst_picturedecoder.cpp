// The picture decoder: the real varnel-picture, beside the test program as
// beside the app, decodes under the CPU-time and memory limits it set on
// itself and hands back pixels of at most the side asked for. A drawing that
// costs more than its limits, or a picture declaring more pixels than the
// app ever shows, gives nothing; while one is decoded, the shared pool is
// free.

#include "Foundation/PictureDecoder.h"
#include "support/CostlyPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <memory>

#include <unistd.h>

namespace {

// The buffer writes straight into the array, so the picture exists only in memory, and a test can
// hand it over as bytes or put it in a file first.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// The pixel format, not the colour, decides whether the encoded picture has an alpha channel: an
// opaque red in ARGB32 still makes a PNG that is expected to report alpha.
QByteArray filled(QSize size, QColor colour, const char *format, QImage::Format pixels = QImage::Format_ARGB32)
{
    QImage image(size, pixels);
    image.fill(colour);
    return encoded(image, format);
}

// The text begins at x=20 with its baseline at y=200, so the top left corner stays plain blue,
// even once 512x256 is halved to 256x128. That corner is what decodes() samples.
const QByteArray kDrawingWithText = "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='256'>"
                                    "<rect width='512' height='256' fill='#0000ff'/>"
                                    "<text x='20' y='200' font-size='120' fill='white'>Olá</text></svg>";

// The decoder this process started, once it runs; 0 until then.
pid_t childDecoder()
{
    // The line break at the end matters: without it, parent 12 would also match a process whose
    // parent is 123.
    const QByteArray parent = "PPid:\t" + QByteArray::number(::getpid()) + '\n';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        // /proc also lists folders that are not processes, such as "sys" and "self".
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process can end between the listing and this read; it is passed over.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        // Both tests are needed: the name alone would also match a decoder started by another
        // program. The kernel keeps 15 characters of a process name, and this one has 14, so it
        // appears whole.
        if (text.startsWith("Name:\tvarnel-picture\n") && text.contains(parent))
            return pid;
    }
    return 0;
}

QByteArray limitsOf(pid_t pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    // simplified() turns the column padding into single spaces, so the expected lines can be
    // written plainly. A process that is gone gives an empty array, which contains none of them.
    return limits.open(QIODevice::ReadOnly) ? limits.readAll().simplified() : QByteArray();
}

} // namespace

class PictureDecoderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns an empty path when the file can't be opened or is written short. Opening for writing
    // empties an older file, so rows can share one name, and the file is closed before the caller
    // gets to use the path.
    QString written(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing program is reported
        // once and not by every row.
        QVERIFY(m_dir.isValid());
        QVERIFY2(!PictureDecoder::program().isEmpty(), "varnel-picture is not beside the test program");
    }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QColor>("middle");
        // The longer side goes from 1024 to 256, a quarter, so 512 becomes 128; the stored size
        // still tells what the file held.
        QTest::newRow("png, bounded") << filled({1024, 512}, Qt::red, "png") << 256 << QSize(256, 128)
                                      << QSize(1024, 512) << true << QColor(Qt::red);
        QTest::newRow("png, never enlarged") << filled({40, 30}, Qt::red, "png") << 256 << QSize(40, 30)
                                             << QSize(40, 30) << true << QColor(Qt::red);
        QTest::newRow("jpeg, opaque") << filled({800, 600}, Qt::green, "jpeg", QImage::Format_RGB32) << 2200
                                      << QSize(800, 600) << QSize(800, 600) << false << QColor(Qt::green);
        QTest::newRow("drawing with text") << kDrawingWithText << 256 << QSize(256, 128) << QSize(512, 256) << true
                                           << QColor(Qt::blue);
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, side);
        QFETCH(QSize, size);
        QFETCH(QSize, stored);
        QFETCH(bool, alpha);
        QFETCH(QColor, middle);
        PictureDecoder::Request request;
        request.side = side;
        const QString path = written(QStringLiteral("picture"), bytes);
        // The same picture goes in as a file and as bytes, and both ways must give the same
        // answer.
        for (const PictureDecoder::Picture &picture :
             {PictureDecoder::decode(path, request), PictureDecoder::decodeBytes(bytes, request)}) {
            QCOMPARE(picture.image.size(), size);
            QCOMPARE(picture.image.format(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            QCOMPARE(picture.stored, stored);
            QCOMPARE(picture.alpha, alpha);
            // A corner, clear of the text.
            const QColor seen = picture.image.pixelColor(1, 1);
            // Each channel may be off by up to 15, since JPEG is lossy and need not give back the
            // exact colour.
            QVERIFY2(qAbs(seen.red() - middle.red()) < 16 && qAbs(seen.green() - middle.green()) < 16
                         && qAbs(seen.blue() - middle.blue()) < 16,
                     qPrintable(seen.name()));
        }
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("largest");
        QTest::newRow("not a picture") << QByteArray("<html>not a picture</html>") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("more pixels than any picture shown") << CostlyPictures::hugePng() << 0;
        // One pixel over the limit in width, and only 8 high, so the pixel count is small and the
        // side alone is the reason to refuse.
        QTest::newRow("a side over the largest") << filled({1025, 8}, Qt::red, "png") << 1024;
        // The group draws itself from within, so following the reference blindly would have no
        // end.
        QTest::newRow("a reference to itself")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                          "<g id='a'><rect width='4' height='4'/><use href='#a'/></g></svg>")
            << 0;
    }
    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, largest);
        PictureDecoder::Request request;
        request.largest = largest;
        QVERIFY(PictureDecoder::decodeBytes(bytes, request).image.isNull());
        QVERIFY(PictureDecoder::decode(m_dir.filePath(QStringLiteral("missing.png")), request).image.isNull());
    }

    // Drawings that take a minute and more: the child runs under its own
    // limits, is cut by them, and nothing of the app's shared pool waits.
    void costlyDrawingsAreCut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one dashed path") << CostlyPictures::dashedPath();
        QTest::newRow("many dashed circles") << CostlyPictures::dashedCircles();
    }
    void costlyDrawingsAreCut()
    {
        QFETCH(QByteArray, bytes);
        const QString path = written(QStringLiteral("costly.svg"), bytes);
        // The decode holds its thread until the child ends, so it gets a pool of its own; in the
        // shared pool it would take up a thread there and spoil the check below. The pool's
        // destructor waits for the decode when a check returns early.
        QThreadPool waiting;
        QFuture<PictureDecoder::Picture> decoded =
            QtConcurrent::run(&waiting, [path] { return PictureDecoder::decode(path, PictureDecoder::Request{}); });

        pid_t child = 0;
        // A decode that has already ended also stops the wait, so that case fails at once with its
        // own message and not after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((child = childDecoder()) != 0 || decoded.isFinished(), 30000);
        QVERIFY2(child != 0, "the decode ended before its child was seen");
        const PictureDecoder::Limits limits;
        // The hard limit is one second above the soft one: with 10 seconds the line would read
        // "Max cpu time 10 11 seconds".
        const QByteArray cpu = "Max cpu time " + QByteArray::number(limits.cpuSeconds) + ' '
            + QByteArray::number(limits.cpuSeconds + 1) + " seconds";
        // Widened before multiplying: 2048 megabytes are 2147483648 bytes, one more than a 32-bit
        // int holds.
        const QByteArray memory = QByteArray::number(qint64(limits.memoryMegabytes) * 1024 * 1024);
        const QByteArray space = "Max address space " + memory + ' ' + memory + " bytes";
        // The child can be seen before it has set its limits, hence the wait. The checks after it
        // don't wait, so they count on the CPU and core limits being there once the address space
        // one is.
        QTRY_VERIFY_WITH_TIMEOUT(limitsOf(child).contains(space) || decoded.isFinished(), 30000);
        QVERIFY2(limitsOf(child).contains(cpu), limitsOf(child).constData());
        QVERIFY2(limitsOf(child).contains(space), limitsOf(child).constData());
        QVERIFY(limitsOf(child).contains("Max core file size 0 0"));

        // Shared with the job, which may still run after a failed check has left this function.
        const auto ran = std::make_shared<std::atomic_bool>(false);
        QThreadPool::globalInstance()->start([ran] { *ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*ran || decoded.isFinished(), 30000);
        // The job must have run while the decode was still going; a job that ran afterwards would
        // prove nothing.
        QVERIFY2(*ran && !decoded.isFinished(), "the shared pool waited for the decode");

        QTRY_VERIFY_WITH_TIMEOUT(decoded.isFinished(), 120000);
        QVERIFY(decoded.result().image.isNull());
    }
};

QTEST_GUILESS_MAIN(PictureDecoderTest)
#include "tst_picturedecoder.moc"
