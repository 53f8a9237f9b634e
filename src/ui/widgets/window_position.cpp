/*
 * Stores a window's place as a tag in a file, reads it back, and moves a place into given bounds.
 */
#include "ui/widgets/window_position.h"

#include "framework/tags.h"
#include "platform/os/error.h"

namespace zq {
namespace {

QString TagOf(const QString& window) {
    return window + " DISP";
}

}  // namespace

std::optional<QRect> SavedPosition(const AppMisc& app, const QString& window) {
    const QStringList values = GetFileTagVal(TagOf(window), app.Path(AppMisc::kDispFile)).split(',');
    if (values.size() < 4) {
        return std::nullopt;
    }
    // Stored as top, left, height, width, while QRect takes left, top, width, height:
    // 10,20,300,400 gives QRect(20, 10, 400, 300).
    return QRect(values[1].toShort(), values[0].toShort(), values[3].toShort(), values[2].toShort());
}

void SavePosition(const AppMisc& app, const QString& window, const QRect& place) {
    const QString value =
        QString("%1,%2,%3,%4").arg(place.top()).arg(place.left()).arg(place.height()).arg(place.width());
    CatchOutside([&] { PutFileTagVal(TagOf(window), value, app.Path(AppMisc::kDispFile)); },
                 [&](const Error& error) { app.Write2Log(error.Text()); });
}

QRect PulledInto(const QRect& bounds, QRect place) {
    place.moveRight(std::min(place.right(), bounds.right()));
    place.moveBottom(std::min(place.bottom(), bounds.bottom()));
    // Left and top come last, so a place larger than the bounds keeps its top left corner inside
    // and runs out at the right and bottom.
    place.moveLeft(std::max(place.left(), bounds.left()));
    place.moveTop(std::max(place.top(), bounds.top()));
    return place;
}

}  // namespace zq
