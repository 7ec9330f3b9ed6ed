/*
 * Writes an OLE2 compound file with a single "Workbook" stream straight into a QIODevice, through
 * a libgsf output type whose write, seek and close go to that device. The constructor records the
 * device's current position as the origin, then builds the compound writer and its stream. write()
 * feeds the stream. finish() closes the stream, the compound writer and the sink in that order,
 * and only once. The first device failure is latched in the sink and copied into m_error; after
 * that, every write and seek fails.
 */
#include "XlsContainer.h"

#include <QIODevice>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <mutex>

// A libgsf output that hands every byte to a QIODevice, so the compound file goes straight
// to the target (a file, a buffer, a device in a test) and a refused write is noticed.
extern "C" {
struct VzDeviceOutput {
    GsfOutput base;
    QIODevice* device;
    qint64 origin;
    gboolean failed;
    QString* error;
};
struct VzDeviceOutputClass {
    GsfOutputClass base;
};
GType vz_device_output_get_type();
}

G_DEFINE_TYPE(VzDeviceOutput, vz_device_output, GSF_OUTPUT_TYPE)

namespace {
VzDeviceOutput* deviceOutput(GsfOutput* output)
{
    return reinterpret_cast<VzDeviceOutput*>(output);
}

// Keeps only the first error. It returns FALSE so callers can return its result directly.
gboolean fail(VzDeviceOutput* out)
{
    if (!out->failed) {
        out->failed = TRUE;
        *out->error = out->device->errorString();
        if (out->error->isEmpty())
            *out->error = QStringLiteral("a cél nem fogadta el az adatokat");
    }
    return FALSE;
}

gboolean deviceWrite(GsfOutput* output, size_t size, const guint8* data)
{
    VzDeviceOutput* out = deviceOutput(output);
    if (out->failed)
        return FALSE;
    qint64 done = 0;
    // A device may accept part of a buffer, so the rest is written in a loop. A result of 0 counts
    // as failure, which keeps the loop from spinning.
    while (done < qint64(size)) {
        const qint64 n = out->device->write(reinterpret_cast<const char*>(data) + done, qint64(size) - done);
        if (n <= 0)
            return fail(out);
        done += n;
    }
    return TRUE;
}

gboolean deviceSeek(GsfOutput* output, gsf_off_t offset, GSeekType whence)
{
    VzDeviceOutput* out = deviceOutput(output);
    if (out->failed)
        return FALSE;
    // Example: with cur_offset 512, a G_SEEK_CUR seek of -8 targets 504, so the device seeks to
    // origin + 504.
    gsf_off_t target = offset;
    if (whence == G_SEEK_CUR)
        target += output->cur_offset;
    else if (whence == G_SEEK_END)
        target += output->cur_size;
    return out->device->seek(out->origin + target) ? TRUE : fail(out);
}

gboolean deviceClose(GsfOutput* output)
{
    // Closing leaves the device open; it only reports whether any failure was latched.
    return !deviceOutput(output)->failed;
}
} // namespace

static void vz_device_output_init(VzDeviceOutput* out)
{
    out->device = nullptr;
    out->origin = 0;
    out->failed = FALSE;
    out->error = nullptr;
}

static void vz_device_output_class_init(VzDeviceOutputClass* klass)
{
    klass->base.Write = deviceWrite;
    klass->base.Seek = deviceSeek;
    klass->base.Close = deviceClose;
}

XlsContainer::XlsContainer(QIODevice& device)
{
    static std::once_flag gsfReady;
    std::call_once(gsfReady, [] { gsf_init(); });

    auto* sink = static_cast<VzDeviceOutput*>(g_object_new(vz_device_output_get_type(), nullptr));
    sink->device = &device;
    // Container offset 0 maps to the device's current position, so bytes already before it are
    // kept; at position 100, the header starts at byte 100.
    sink->origin = device.pos();
    sink->error = &m_error;
    m_sink = GSF_OUTPUT(sink);
    m_ole = gsf_outfile_msole_new(m_sink);
    if (m_ole)
        m_stream = gsf_outfile_new_child(m_ole, "Workbook", FALSE);
}

XlsContainer::~XlsContainer()
{
    finish();
    if (m_stream)
        g_object_unref(m_stream);
    if (m_ole)
        g_object_unref(m_ole);
    g_object_unref(m_sink);
}

bool XlsContainer::write(const char* data, qint64 size)
{
    if (!m_stream || m_finished || deviceOutput(m_sink)->failed)
        return false;
    // The latched flag is checked after the write too, so a failure the sink met during this call
    // makes the result false.
    return gsf_output_write(m_stream, size_t(size), reinterpret_cast<const guint8*>(data)) &&
           !deviceOutput(m_sink)->failed;
}

bool XlsContainer::finish()
{
    if (!m_finished) {
        m_finished = true;
        if (m_stream)
            gsf_output_close(m_stream);
        if (m_ole)
            gsf_output_close(GSF_OUTPUT(m_ole));
        // The sink is closed only if closing the compound writer did not already close it.
        if (!gsf_output_is_closed(m_sink))
            gsf_output_close(m_sink);
    }
    return m_stream && !deviceOutput(m_sink)->failed;
}

QString XlsContainer::errorString() const
{
    if (m_error.isEmpty() && !m_stream)
        return QStringLiteral("az OLE2 tároló nem hozható létre");
    return m_error;
}
