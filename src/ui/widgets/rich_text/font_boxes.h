#pragma once

#include <QComboBox>

#include <optional>

namespace zq {

/// The installed fonts. It also shows and takes the name of one that this desktop lacks, so that a text keeps
/// the fonts it was written in.
class FontNameBox : public QComboBox {
public:
    FontNameBox();
};

/// The usual sizes; any other can be typed.
class FontSizeBox : public QComboBox {
public:
    FontSizeBox();

    /// To the half point, as texts are stored; nothing when the box holds no usable size.
    [[nodiscard]] std::optional<qreal> Points() const;
    void SetPoints(qreal points) { setCurrentText(QString::number(points)); }
};

}  // namespace zq
