#include "platform/richtext/rtf.h"

#include <QGuiApplication>

#include "platform/os/error.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static const auto* application = new QGuiApplication(*argc, *argv);
    return application != nullptr ? 0 : 1;
}

// Any bytes are either refused or give a document, and whatever we write of that document we can read again.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
    zq::RichDocument document;
    try {
        document = zq::ReadRtf(QByteArray(data, static_cast<qsizetype>(size)));
    } catch (const zq::Error&) {
        return 0;
    }
    (void)zq::ReadRtf(zq::WriteRtf(document));
    return 0;
}
