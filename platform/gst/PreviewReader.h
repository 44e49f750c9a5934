#pragma once
// A second, light reader of the open file, for the slider's preview: a pipeline of its own
// that decodes the file as the engine does, under the same local-only rules (FileDecoding.h:
// filesrc ! decodebin, the file's own headers, the stream namer, the program's own decoders,
// whole pictures only, the picture turned upright), then scales the upright picture down to
// PreviewPictureSize (PreviewPicture.h) and drops every other stream; and a thread of its own
// that carries out only the newest request. It never touches the engine's pipeline, and its
// threads run at a lower priority than the engine's, so the playing picture and sound go first.
//
// A request waits for its picture in the appsink's preroll, looking every 10 ms for a newer
// one: a newer request cuts it short, and the newer one's flushing seek stops the decoding.
//
// Threads
//
//   GUI        Makes the reader, calls Request and destroys it (TMediaPlayer's thread).
//   reader     `worker`, started by the constructor: builds the pipeline, prerolls it, then
//              carries out the requests: a flushing seek, then the picture the appsink
//              prerolls after it. Alone it changes the pipeline's state and sends its seeks.
//   streaming  The streaming threads of this pipeline, each made for its task by the task
//              pool of LowPriorityTasks.h (never GStreamer's shared one), at the reader's lower
//              priority, which the decoder's own threads, started from them, inherit. They run
//              decodebin's pad-added and no-more-pads (LinkPicture), the probe on the upright
//              stage's caps (PreviewPicture.cpp), which sets the preview's size on the
//              capsfilter it holds, the appsink's preroll, and the decoding's own elements,
//              probes and handlers (FileDecoding.h: autoplug-factories, which touches only
//              the process's remembered choices of elements, autoplug-select, autoplug-sort,
//              deep-element-added, the demuxers' pad-added, the squaring of pixels, the stream
//              namer, the program's libavcodec decoders), which read only `headers`. The bus's sync
//              handler runs on the thread that posts: the stream-status message that hands a new
//              task the reader's pool comes from the thread that makes the task (the reader thread,
//              or a streaming thread).
//   teardown   The thread of Teardown.h: TearDown, once the reader is gone.
//
// What each touches is noted at the members in PreviewReader.cpp. The signals leave through
// the owner pointer, under its lock, on the reader thread only, so a connection to a receiver on
// the GUI thread is queued, and none leaves once the destructor has run.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>

namespace reelvane::gst {

class PreviewReader : public QObject {
    Q_OBJECT
public:
    // Starts reading `path` (a local file the device has opened) and returns at once.
    explicit PreviewReader(const QString& path);
    ~PreviewReader() override;

    // Asks for the picture of the frame shown at stream time `ns`. Unless `exactOnly`, the
    // keyframe at or before it comes first (one frame's decoding), then, when that is not the
    // frame itself, the frame (decoded on from the keyframe). The newest request replaces one
    // not yet started and cuts short the one under way.
    void Request(std::uint64_t id, std::int64_t ns, bool exactOnly);
    // Drops the request not yet carried out and cuts short the one under way.
    void Cancel();

signals:
    // A picture for request `id`, and the stream time span of the frame it shows; `exact`
    // when it is the frame asked for (the last picture of the request).
    void Ready(quint64 id, const QImage& picture, qint64 frameNs, qint64 frameEndNs, bool exact);
    // The file gave no picture to preview (no picture stream, or the engine's error).
    void Failed(const QString& reason);

private:
    struct Impl;
    Impl* impl_; // handed to the teardown thread by the destructor
};

} // namespace reelvane::gst
