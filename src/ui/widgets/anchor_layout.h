#pragma once

#include <QLayout>

#include <vector>

namespace zq {

/// The edges of its parent from which a control keeps its distance.
struct Anchoring {
    bool lTopRef = false;     ///< The top; otherwise the bottom.
    bool lLeftRef = true;     ///< The left; otherwise the centre or the right.
    bool lCenterRef = false;  ///< The centre, unless `lLeftRef` is set.
    bool lStretchH = false;   ///< Both the left and the right.
    bool lStretchV = false;   ///< Both the top and the bottom.
};

/// Stacks its controls from top to bottom at the design size, which is also the least size, and moves them by
/// their anchoring when there is more room.
class AnchorLayout final : public QLayout {
public:
    explicit AnchorLayout(QWidget* parent);
    ~AnchorLayout() override;

    void Add(QWidget* control, Anchoring anchoring);
    /// Without one, or where it is too small for the controls, the design size is what they ask for.
    void SetDesignSize(QSize size);

    void addItem(QLayoutItem* item) override { pieces.push_back({item, {}}); }
    [[nodiscard]] int count() const override { return static_cast<int>(pieces.size()); }
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override { return sizeHint(); }
    void setGeometry(const QRect& rect) override;

private:
    struct Anchored {
        QLayoutItem* item;
        Anchoring anchoring;
    };

    [[nodiscard]] int DesignWidth() const;
    [[nodiscard]] int LeastHeight(const Anchored& piece, int width) const;
    [[nodiscard]] int StackHeight(int width) const;

    std::vector<Anchored> pieces;
    QSize designSize;
};

}  // namespace zq
