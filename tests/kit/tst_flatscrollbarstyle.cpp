/*
 * Checks FlatScrollBarStyle on a vertical 12 × 400 QScrollBar: handle geometry for small and huge
 * ranges, the lack of arrow buttons, clicking and dragging, and what gets painted. Each bar uses
 * the shared style instance. Sub-control rectangles are read straight from the style, using an
 * option filled the way the bar fills its own.
 */
#include "kit/FlatScrollBarStyle.h"

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Mirrors QScrollBar::initStyleOption, which is protected, so the test can ask the style for
// rectangles.
QStyleOptionSlider optionFor(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    return option;
}

QRect part(const QScrollBar &bar, QStyle::SubControl subControl)
{
    const QStyleOptionSlider option = optionFor(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, subControl, &bar);
}

} // namespace

class FlatScrollBarStyleTest : public QObject {
    Q_OBJECT

private slots:
    void handleGeometry_data();
    void handleGeometry();
    void clickAndDrag();
    void paintsTrackAndHandleOnly();
};

void FlatScrollBarStyleTest::handleGeometry_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("handle");
    // A 12 x 400 vertical bar over [0, maximum].
    QTest::newRow("proportional, at the top") << 300 << 100 << 0 << QRect(0, 0, 12, 100);
    // Content of 300 + 100 = 400 on a 400-pixel track gives a 100-pixel handle, and value 150 of
    // 300 puts it at (400 − 100) × 150 / 300 = 150.
    QTest::newRow("proportional, in the middle") << 300 << 100 << 150 << QRect(0, 150, 12, 100);
    QTest::newRow("proportional, at the end") << 300 << 100 << 300 << QRect(0, 300, 12, 100);
    // 400 × 800 / 1000800 is about 0.3 pixels, raised to the 32-pixel minimum. At the end the
    // handle sits at 400 − 32 = 368.
    QTest::newRow("long content keeps the minimum handle") << 1'000'000 << 800 << 0 << QRect(0, 0, 12, 32);
    QTest::newRow("minimum handle at the end") << 1'000'000 << 800 << 1'000'000 << QRect(0, 368, 12, 32);
    QTest::newRow("nothing to scroll fills the track") << 0 << 100 << 0 << QRect(0, 0, 12, 400);
    // INT_MAX + 1 does not fit in an int, yet the handle still gets the minimum size at the end.
    QTest::newRow("ranges near the int limit do not overflow")
        << INT_MAX << 1 << INT_MAX << QRect(0, 368, 12, 32);
}

void FlatScrollBarStyleTest::handleGeometry()
{
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, value);
    QFETCH(QRect, handle);
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(FlatScrollBarStyle::shared());
    bar.setRange(0, maximum);
    bar.setPageStep(pageStep);
    bar.setValue(value);
    // The width is the style's extent, 12 as the expected rectangles show.
    bar.resize(FlatScrollBarStyle::extent, 400);

    QCOMPARE(part(bar, QStyle::SC_ScrollBarSlider), handle);
    // The page area above the handle runs from the top to the handle, and the one below reaches
    // the last row, 399.
    QCOMPARE(part(bar, QStyle::SC_ScrollBarSubPage), QRect(0, 0, 12, handle.top()));
    QCOMPARE(part(bar, QStyle::SC_ScrollBarAddPage).bottom(), 399);
    // No arrow buttons: the track is the whole bar.
    QVERIFY(part(bar, QStyle::SC_ScrollBarAddLine).isEmpty());
    QVERIFY(part(bar, QStyle::SC_ScrollBarSubLine).isEmpty());
    QCOMPARE(bar.sizeHint().width(), FlatScrollBarStyle::extent);
}

void FlatScrollBarStyleTest::clickAndDrag()
{
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(FlatScrollBarStyle::shared());
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(FlatScrollBarStyle::extent, 400);
    // Mouse events need a shown, exposed window.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    // A click on the track centres the handle there.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(6, 250));
    // Centring the 100-pixel handle at 250 puts its top at 200, which maps to value 200 of 300.
    QCOMPARE(bar.value(), 200);

    // Dragging the handle moves the content by the same share of the track.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(6, 250));
    // The press lands inside the handle, which spans 200 to 300. Moving up 50 of the 300 pixels of
    // travel over a range of 300 lowers the value by 50.
    QTest::mouseMove(&bar, QPoint(6, 200));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(6, 200));
    QCOMPARE(bar.value(), 150);
}

void FlatScrollBarStyleTest::paintsTrackAndHandleOnly()
{
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(FlatScrollBarStyle::shared());
    bar.setBackgroundRole(QPalette::Base);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    bar.setPalette(palette);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(FlatScrollBarStyle::extent, 400);

    const QImage drawn = bar.grab().toImage();
    QCOMPARE(drawn.pixelColor(6, 390), QColor(Qt::white)); // track to the very end
    QCOMPARE(drawn.pixelColor(0, 50), QColor(Qt::white)); // beside the inset handle
    const QColor handle = drawn.pixelColor(6, 50);
    // The handle is neither the white base nor the black text colour, but a tone between them.
    QVERIFY(handle.lightness() < 230 && handle.lightness() > 100);
}

QTEST_MAIN(FlatScrollBarStyleTest)
#include "tst_flatscrollbarstyle.moc"
