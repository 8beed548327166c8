#pragma once
// A horizontal grid header with two-level titles: a section titled
// "1º Período|Entrada" draws "Entrada" in its lower half and "1º Período" in a
// band across itself and its neighbours that share that upper title. Sections
// without "|" take the full height. Fonts and colours come from the model's
// header roles.
#include <QHeaderView>

class TwoLevelHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoLevelHeaderView(QWidget *parent = nullptr);

    // The upper and lower titles of a section ("" upper for a one-level title).
    QString upperTitle(int logicalIndex) const;
    QString lowerTitle(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool anyTwoLevel() const;
    QString title(int logicalIndex) const;
};
