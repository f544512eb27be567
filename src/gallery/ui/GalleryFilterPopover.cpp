/*
 * Shows one GalleryFilterState in widgets and turns each user change into a new state. A control's
 * handler passes a small change to edit(). That applies it to the stored state, redraws every
 * control from the state through updateControls and emits stateEdited with the whole state.
 * setState and setDateSpan go straight to updateControls and emit nothing. The m_updating flag
 * turns any edit that arrives while controls are being rewritten into a no-op, so programmatic
 * updates do not echo back as user edits.
 */
#include "gallery/ui/GalleryFilterPopover.h"

#include "gallery/ui/ChoiceMenuButton.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A picked day keeps the time of day of the value it replaces (the date picker edits only the day).
QDateTime withDay(const QDate &day, const QDateTime &previous)
{
    // For example, a bound at 14:30 local time that is moved to another day becomes that day at
    // 14:30 local time.
    return QDateTime(day, previous.toLocalTime().time());
}

} // namespace

GalleryFilterPopover::GalleryFilterPopover(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("filterPopover"));
    setAccessibleName(QStringLiteral("Filters"));
    // The start value for the From picker, used until setDateSpan supplies the oldest item's day.
    m_oldestDay = QDate::currentDate();
    // A click on the filter button while open only closes the popover; it must not reopen it at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFrameShape(QFrame::StyledPanel);
    // The width is fixed; only the height follows the content, through adjustSize in
    // updateControls.
    setFixedWidth(280);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    layout->addWidget(TextStyle::headline(QStringLiteral("Filters"), this));

    auto *modelSection = new QVBoxLayout;
    modelSection->addWidget(new QLabel(QStringLiteral("Model"), this));
    m_model = new QLineEdit(this);
    m_model->setObjectName(QStringLiteral("filterModelField"));
    m_model->setPlaceholderText(QStringLiteral("Filter by model name..."));
    m_model->setClearButtonEnabled(true);
    m_model->setAccessibleName(QStringLiteral("Model"));
    modelSection->addWidget(m_model);
    layout->addLayout(modelSection);
    connect(m_model, &QLineEdit::textEdited, this,
        [this](const QString &text) { edit([&](GalleryFilterState &state) { state.filterModel = text; }); });

    auto *dateSection = new QVBoxLayout;
    dateSection->addWidget(new QLabel(QStringLiteral("Date Range"), this));
    auto *dateRow = new QHBoxLayout;
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("filterDateFrom"));
    m_from->setAccessibleName(QStringLiteral("From date"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("filterDateTo"));
    m_to->setAccessibleName(QStringLiteral("To date"));
    for (QDateEdit *picker : { m_from, m_to }) {
        picker->setCalendarPopup(true);
        // Allows any past day, so even a very old oldest-item day can be shown.
        picker->setMinimumDate(QDate(1, 1, 1));
        // The two pickers share the popover's width rather than asking for room for any date.
        picker->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    dateRow->addWidget(m_from, 1);
    dateRow->addWidget(new QLabel(QStringLiteral("to"), this), 0);
    dateRow->addWidget(m_to, 1);
    dateSection->addLayout(dateRow);
    m_clearDates = new QPushButton(QStringLiteral("Clear Dates"), this);
    m_clearDates->setObjectName(QStringLiteral("clearDatesButton"));
    m_clearDates->setFlat(true);
    dateSection->addWidget(m_clearDates, 0, Qt::AlignLeft);
    layout->addLayout(dateSection);
    connect(m_from, &QDateEdit::userDateChanged, this, [this](const QDate &day) {
        edit([&](GalleryFilterState &state) {
            // If there is no From bound yet, the first pick starts from midnight of the oldest
            // item's day. The new bound is therefore the picked day at 00:00.
            state.filterDateFrom
                = withDay(day, state.filterDateFrom.value_or(QDateTime(m_oldestDay, QTime(0, 0))));
        });
    });
    connect(m_to, &QDateEdit::userDateChanged, this, [this](const QDate &day) {
        edit([&](GalleryFilterState &state) {
            // If there is no To bound yet, the first pick starts from the current time. The bound
            // becomes the picked day at the present time of day.
            state.filterDateTo = withDay(day, state.filterDateTo.value_or(QDateTime::currentDateTime()));
        });
    });
    connect(m_clearDates, &QPushButton::clicked, this, [this] {
        edit([](GalleryFilterState &state) {
            // Both bounds are cleared at once. updateControls then shows the gallery's span again
            // and hides this button.
            state.filterDateFrom.reset();
            state.filterDateTo.reset();
        });
    });

    auto *ratingSection = new QVBoxLayout;
    ratingSection->addWidget(new QLabel(QStringLiteral("Minimum Rating"), this));
    auto *ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(4);
    // The button for value n is stored at index n of m_ratingButtons, which updateControls relies
    // on. Index 0 is the checkable "Any"; 1 to 5 are stars whose icons updateControls draws.
    for (int value = 0; value <= 5; ++value) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("minimumRating%1").arg(value));
        button->setAutoRaise(true);
        if (value == 0) {
            button->setText(QStringLiteral("Any"));
            button->setCheckable(true);
        } else {
            button->setIconSize(QSize(18, 18));
        }
        // For example, 1 reads "1 star" and 3 reads "3 stars".
        button->setAccessibleName(value == 0 ? QStringLiteral("Any rating")
                : value == 1                 ? QStringLiteral("1 star")
                                             : QStringLiteral("%1 stars").arg(value));
        ratingRow->addWidget(button);
        m_ratingButtons.append(button);
        connect(button, &QToolButton::clicked, this,
            [this, value] { edit([&](GalleryFilterState &state) { state.filterMinRating = value; }); });
    }
    ratingRow->addStretch();
    ratingSection->addLayout(ratingRow);
    layout->addLayout(ratingSection);

    auto *sizeSection = new QVBoxLayout;
    sizeSection->addWidget(new QLabel(QStringLiteral("Size"), this));
    QStringList sizes;
    // The menu rows follow the order of allSizeCategories. A row number therefore maps back to its
    // category, and indexOf maps a category to its row.
    for (SizeCategory category : allSizeCategories)
        sizes.append(rawValue(category));
    m_size = new ChoiceMenuButton(QStringLiteral("Size"), sizes, this);
    m_size->setObjectName(QStringLiteral("filterSizeMenu"));
    m_size->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sizeSection->addWidget(m_size);
    layout->addLayout(sizeSection);
    connect(m_size, &ChoiceMenuButton::activated, this, [this](int row) {
        // For a row outside the list, QList::value returns a default-constructed category.
        edit([&](GalleryFilterState &state) { state.filterSizeCategory = allSizeCategories.value(row); });
    });

    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_divider);
    m_clearAll = new QPushButton(QStringLiteral("Clear All Filters"), this);
    m_clearAll->setObjectName(QStringLiteral("clearAllFiltersButton"));
    layout->addWidget(m_clearAll, 0, Qt::AlignLeft);
    connect(m_clearAll, &QPushButton::clicked, this,
        [this] { edit([](GalleryFilterState &state) { state.clearPopoverFilters(); }); });

    // Fills the controls from the default state before the first setState.
    updateControls();
}

void GalleryFilterPopover::popUpBelow(QWidget *anchor)
{
    // Centred under the anchor, kept inside the anchor's window and screen.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() + 2));
    // The horizontal limit is the anchor's window, cut to the screen's available area when the
    // anchor has a screen.
    QRect bounds = anchor->window()->geometry();
    if (const QScreen *screen = anchor->screen())
        bounds = bounds.intersected(screen->availableGeometry());
    int x = below.x() - width() / 2;
    // Example: with a window spanning x 0 to 1199 and a width of 280, a centre at 500 gives x 360.
    // A centre at 1150 gives 1010, which is clamped to 1200 − 280 = 920. Only x is clamped; the
    // top always sits 2 px below the anchor.
    x = std::max(bounds.left(), std::min(x, bounds.right() + 1 - width()));
    move(x, below.y());
    show();
}

void GalleryFilterPopover::setState(const GalleryFilterState &state)
{
    m_state = state;
    updateControls();
}

void GalleryFilterPopover::setDateSpan(const QDate &oldest)
{
    // An invalid day falls back to today.
    m_oldestDay = oldest.isValid() ? oldest : QDate::currentDate();
    updateControls();
}

void GalleryFilterPopover::edit(const std::function<void(GalleryFilterState &)> &change)
{
    if (m_updating)
        return;
    // The change is applied before updateControls, so the controls and the emitted state agree.
    change(m_state);
    updateControls();
    emit stateEdited(m_state);
}

void GalleryFilterPopover::updateControls()
{
    m_updating = true;
    if (m_model->text() != m_state.filterModel)
        m_model->setText(m_state.filterModel);
    // An absent bound shows the gallery's own span: its oldest item's day, and today.
    m_from->setDate(m_state.filterDateFrom ? m_state.filterDateFrom->toLocalTime().date() : m_oldestDay);
    m_to->setDate(m_state.filterDateTo ? m_state.filterDateTo->toLocalTime().date() : QDate::currentDate());
    m_clearDates->setVisible(m_state.filterDateFrom || m_state.filterDateTo);
    m_ratingButtons[0]->setChecked(m_state.filterMinRating == 0);
    for (int value = 1; value <= 5; ++value) {
        QToolButton *star = m_ratingButtons[value];
        const bool filled = value <= m_state.filterMinRating;
        // The property mirrors the filled icon, so the state can be read from the widget itself.
        star->setProperty("filled", filled);
        star->setIcon(filled ? Icons::icon(QStringLiteral("star.fill"), Theme::studioGold())
                             : Icons::icon(QStringLiteral("star"), TextStyle::secondary(palette())));
    }
    m_size->setCurrentIndex(int(allSizeCategories.indexOf(m_state.filterSizeCategory)));
    m_size->setAccessibleName(QStringLiteral("Size: ") + rawValue(m_state.filterSizeCategory));
    // The divider and Clear All show only while at least one filter counts as active.
    const bool anyActive = m_state.activeFilterCount() > 0;
    m_divider->setVisible(anyActive);
    m_clearAll->setVisible(anyActive);
    // Resizes to the content, because the Clear Dates, divider and Clear All rows come and go.
    adjustSize();
    // Cleared last, so edit ignores any signal raised by the writes above.
    m_updating = false;
}
