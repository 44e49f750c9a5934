// The engine's error and warning messages as the user and the log get them: what went wrong
// in plain words where the kind of error tells it, then the engine's own message, led by the
// element that sent it ("Avi demuxer: Internal data stream error.").
#include "platform/gst/EngineImpl.h"

namespace reelvane::gst {

namespace {

// Plain words for the errors a damaged or unusual file causes; empty where the engine's own
// message says enough. The file is blamed only where a demuxer or decoder found its data bad.
QString PlainWords(const GError* error, const char* debug) {
    if (error == nullptr) {
        return {};
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return QStringLiteral("The file is not a video the media engine knows.");
        case GST_STREAM_ERROR_DEMUX:
            return QStringLiteral("The file is damaged or not what its name says.");
        case GST_STREAM_ERROR_FORMAT:
            return QStringLiteral("This file's picture format is not supported.");
        case GST_STREAM_ERROR_DECODE:
            return QStringLiteral("The picture or the sound cannot be decoded: the file may be "
                                  "damaged.");
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return QStringLiteral("A decoder the file needs is not installed.");
        case GST_STREAM_ERROR_FAILED: {
            // A stream that stopped: why is in the flow its element got back.
            const QString why = QString::fromUtf8(debug != nullptr ? debug : "");
            if (why.contains(QLatin1String("not-negotiated"))) {
                return QStringLiteral("This file's picture format is not supported.");
            }
            if (why.contains(QLatin1String("not-linked"))) {
                return QStringLiteral("A decoder the file needs is not installed.");
            }
            if (why.contains(QLatin1String("reason error"))) {
                return QStringLiteral("The file cannot be read as a video: it may be damaged or "
                                      "cut short.");
            }
            return {};
        }
        default:
            return {};
        }
    }
    if (error->domain == GST_RESOURCE_ERROR) {
        return QStringLiteral("The file cannot be read.");
    }
    return {};
}

QString MessageText(GstMessage* message, bool warning) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    if (warning) {
        gst_message_parse_warning(message, &error, &debug);
    } else {
        gst_message_parse_error(message, &error, &debug);
    }
    QString text = QString::fromUtf8(error != nullptr ? error->message : "Unknown error code");
    const QString plain = PlainWords(error, debug);
    g_clear_error(&error);
    g_free(debug);
    GstObject* source = GST_MESSAGE_SRC(message);
    if (source != nullptr && GST_IS_ELEMENT(source) && !GST_IS_BIN(source)) {
        GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(source));
        const char* name =
            factory != nullptr
                ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME)
                : nullptr;
        if (name != nullptr) {
            text = QString::fromUtf8(name) + QStringLiteral(": ") + text;
        }
    }
    return plain.isEmpty() ? text : plain + QStringLiteral(" The media engine says: ") + text;
}

} // namespace

QString ErrorText(GstMessage* message) {
    return MessageText(message, false);
}

QString WarningText(GstMessage* message) {
    return MessageText(message, true);
}

} // namespace reelvane::gst
