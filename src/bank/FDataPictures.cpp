// Pictures of tasks and groups, and the events of server banks.
#include "FData.h"
#include "platform/FileFilters.h"
#include "platform/SaveWhole.h"
#include "fb/EventListener.h"
#include "platform/ScopeGuard.h"
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>

namespace pyt::bank {

Q_LOGGING_CATEGORY(lcData, "pytalnik.data")

bool pictureNeedsQuestion(const QByteArray &stored)
{
    // Bitmaps may be ten times larger than other stored pictures before the user is asked: a
    // 600000-byte bitmap or a 60000-byte JPEG both need the question, while a 400000-byte bitmap
    // does not.
    return stored.size() > (isBitmapPicture(stored) ? 500000 : 50000);
}

namespace {

// Kinds whose pictures are photographs: they become JPEG, everything else a bitmap.
bool isPhotograph(const QByteArray &format, const QByteArray &file)
{
    if (format == "webp")  // "VP8 " is the lossy kind, "VP8L" the lossless one
        return file.mid(12, 4) == "VP8 ";
    return format == "heic" || format == "heif" || format == "avif" || format == "jp2" || format == "jpx";
}

}

// Turns any file that QImageReader can read into the bytes stored in the bank. The result is
// either a BMP or a JPEG, because pictureFromBytes and isBitmapPicture tell the two apart by their
// first byte. An empty result means the file is not a readable picture.
QByteArray storablePicture(const QByteArray &file)
{
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    // Unreadable input gives an empty array, which DodajBMP reports as not a picture.
    if (image.isNull())
        return {};
    // BMP and JPEG files are stored byte for byte as they came, with no re-encoding.
    if (format == "bmp" || format == "jpeg" || format == "jpg")
        return file;
    // Transparent parts are laid on white, as they look on paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // Photographs are kept as JPEG at quality 90. Any other kind, such as a PNG drawing, becomes a
    // 24-bit BMP through the RGB888 conversion.
    if (isPhotograph(format, file))
        flat.save(&buf, "JPEG", 90);
    else
        flat.convertToFormat(QImage::Format_RGB888).save(&buf, "BMP");
    return out;
}

bool isBitmapPicture(const QByteArray &bytes)
{
    // A BMP file starts with the bytes "BM", and a JPEG starts with 0xFF. So the first byte alone
    // separates the only two kinds that storablePicture produces.
    return bytes.startsWith('B');
}

QImage pictureFromBytes(const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // The reader is given the format explicitly, chosen by the first byte, rather than probing the
    // data.
    QImageReader r(&buf, isBitmapPicture(bytes) ? "BMP" : "JPEG");
    return r.read();
}

void TFrData::JestBitmapa(PictureWindow &w, const QString &tableAndFilter, const QVariant &id)
{
    // The window is cleared and its buttons disabled before anything else, so every early return
    // leaves an empty, inert picture view.
    w.clearImage();
    w.setPictureButtonsEnabled(false);
    // Task pictures live in IBDataSet_B, group pictures in IBDataSet_BG. A group has its pictures
    // whether or not the bank has any task yet.
    const bool group = tableAndFilter.startsWith(QLatin1String("BITMAPYGRUP"));
    if (!group && QueryZB->isEmpty()) {
        w.setPictureScrollBar(false, 0);
        return;
    }
    Dataset *pics = group ? IBDataSet_BG : IBDataSet_B;
    // tableAndFilter ends in an equality such as "NR_ZADANIA = ", and the owner's id is appended
    // to it. A null id is written as 0.
    pics->setSelectSQL({QStringLiteral("SELECT * FROM ") + tableAndFilter + (id.isNull() ? QStringLiteral("0") : id.toString())
                        + QStringLiteral(" ORDER BY ID ASC")});
    pics->open();
    // All rows are fetched so that recordCount gives the real number of pictures.
    pics->fetchAll();
    const int count = pics->recordCount();
    w.setPictureCaption(QStringLiteral("Dołączone ilustracje: ") + QString::number(count));
    // The scroll bar is used only from two pictures up, with range 0..count-1. For example, three
    // pictures give a maximum of 2, and one picture gives a disabled bar with maximum 0.
    w.setPictureScrollBar(count >= 2, std::max(0, count - 1));
    if (count >= 1)
        PokazBitmape(w, *pics);
}

void TFrData::PokazBitmape(PictureWindow &w, Dataset &pictures)
{
    w.setImage(pictureFromBytes(pictures.value(QStringLiteral("BITMAPA")).toByteArray()));
    w.setPictureButtonsEnabled(true);
}

bool TFrData::DodajBMP(Dataset &pictures, Dataset &owner)
{
    // Returns false when the user gives up, either at the file dialog or at the size question.
    // Unreadable files throw UserError.
    FileDialog d;
    d.mode = FileDialog::Open;
    d.filter = filters::PictureAdd();
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Nie można otworzyć pliku: ") + file);
    const QByteArray bytes = storablePicture(f.readAll());
    if (bytes.isEmpty())
        throw UserError(QString::fromUtf8(datamsg::kNotAPicture).arg(QDir::toNativeSeparators(file)), QStringLiteral("Pytalnik"));
    if (pictureNeedsQuestion(bytes)) {
        Message m{QStringLiteral("Pytalnik"), QString::fromUtf8(datamsg::kBigPicture), Icon::Warning, Yes | No, No, true};
        if (Prompter::current().show(m) != Yes)
            return false;
    }
    // A new owner row is stored first, so that its ID exists before the picture row refers to it.
    if (owner.state() == DatasetState::Insert && !owner.post())
        return false;
    if (!pictures.isOpen())
        pictures.open();
    if (!pictures.append())
        return false;
    // Which foreign key to fill is decided by object identity: only the IBDataSet_BG instance gets
    // NR_GRUPY.
    if (&pictures == IBDataSet_BG)
        pictures.setValue(QStringLiteral("NR_GRUPY"), owner.value(QStringLiteral("ID")));
    else
        pictures.setValue(QStringLiteral("NR_ZADANIA"), owner.value(QStringLiteral("ID")));
    pictures.setValue(QStringLiteral("BITMAPA"), bytes);
    if (!pictures.post())
        return false;
    Q_EMIT bankWritten();
    // The new picture is committed at once, after listeners have been told that the bank was
    // written.
    commitRetaining();
    return true;
}

bool TFrData::ZapiszBMP(Dataset &pictures)
{
    const QByteArray bytes = pictures.value(QStringLiteral("BITMAPA")).toByteArray();
    // With no picture in the current row, the method returns without showing a dialog.
    if (bytes.isEmpty())
        return false;
    FileDialog d;
    d.mode = FileDialog::Save;
    // The default suffix and filter follow the stored kind, so the saved file's extension matches
    // its bytes.
    const bool bmp = isBitmapPicture(bytes);
    d.defaultSuffix = bmp ? QStringLiteral("BMP") : QStringLiteral("JPG");
    d.filter = bmp ? filters::PictureExportBitmap : filters::PictureExportJpeg;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return false;
    if (!saveWhole(file, bytes))
        throw UserError(QStringLiteral("Nie można zapisać pliku: ") + file);
    return true;
}

// ---- events and connected users ----

void TFrData::Szkodnicy()
{
    // A failing query is treated like an empty list.
    QStringList names;
    try {
        fb::Statement st(m_db->transaction(), QStringLiteral("SELECT Nazwa FROM ZU"));
        st.execute();
        while (st.next())
            names << st.value(0).toString().trimmed();
    } catch (const fb::Error &) {
        names.clear();
    }
    // With fewer than two names in ZU, nobody else is reported as connected.
    if (names.size() < 2) {
        Q_EMIT connectedUsers(false, QString());
        return;
    }
    Q_EMIT connectedUsers(true, QStringLiteral("Podłączeni: ") + names.join(QStringLiteral(", ")));
}

void TFrData::startEvents()
{
    // Any earlier listener is stopped first, so at most one listener exists at a time.
    stopEvents();
    if (m_session.NoZuTable || !m_db->connected())
        return;
    m_events = std::make_unique<fb::EventListener>();
    connect(m_events.get(), &fb::EventListener::eventPosted, this, [this](const QString &name, int) { handleEvent(name); });
    try {
        m_events->listen(m_db->attachment(), {QStringLiteral("Changed"), QStringLiteral("Commit!"), QStringLiteral("NOP"),
                                              QStringLiteral("TurnOff!"), QStringLiteral("UserFj")});
    } catch (const fb::Error &) {
        // If registering for the events fails, the listener is dropped and the failure is only
        // signalled, so the bank stays usable without events.
        m_events.reset();
        Q_EMIT eventsError(QStringLiteral("EventsError"));
    }
}

void TFrData::stopEvents()
{
    if (!m_events)
        return;
    try {
        // Errors while stopping are swallowed, so the listener is always released.
        m_events->stop();
    } catch (const fb::Error &) {
    }
    m_events.reset();
}

void TFrData::handleEvent(const QString &name)
{
    try {
        if (name == QLatin1String("Changed")) {
            // m_ownChange marks a "Changed" event caused by this program's own post, set in
            // QueryZBAfterPost. Such an event is consumed here without showing a marker or
            // rereading.
            if (!m_ownChange && m_editor) {
                m_editor->showChangeMarker(true);
                m_editor->showChangeBalloon(QString::fromUtf8(datamsg::kChangedBalloon));
            }
            if (!m_ownChange) {
                rereadTask();  // a task only looked at shows what is stored now
                Q_EMIT othersChanged();
            }
            m_ownChange = false;
        } else if (name == QLatin1String("UserFj")) {
            Szkodnicy();
        } else if (name == QLatin1String("Commit!") || name == QLatin1String("TurnOff!")) {
            {
                // The flag tells the dataset handlers that the post comes from another user's
                // request. The guard clears it even when post or commit throws.
                QuietStore quiet(m_switches);
                m_switches.setApplyingOtherUsersChange(true);
                const ScopeGuard applied([this] { m_switches.setApplyingOtherUsersChange(false); });
                if (QueryZB->editing())
                    QueryZB->post();
                m_db->commit();
            }
            if (name == QLatin1String("Commit!")) {
                m_taskChanged = false;
                if (m_editor)
                    m_editor->resetMarks();
                // After "Commit!", every dataset is closed and reopened so that this user sees the
                // committed data.
                for (Dataset *ds : m_all)
                    ds->close();
                OtworzBazy();
            } else {
                Q_EMIT endProgram();
            }
        }
    } catch (const std::exception &e) {
        // Another user's request must not stop this user's work; what went wrong is logged.
        qCWarning(lcData, "Reacting to the event %s failed: %s", qPrintable(name), e.what());
    }
}

}
