#include "corrtestwindow/sectionspage.h"

#include "conversion/entrytext.h"
#include "corrtestwindow/pagewidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace corrtestwindow;
using corrtest::Section;

namespace {

// The sections of this page, in kSections order.
constexpr std::array<Section, 7> kPageSections = {
    Section::Leak,     Section::Scale,    Section::Hysteresis, Section::AfterEffect,
    Section::Friction, Section::CaseLeak, Section::BaroScale};

// The caption of a field, named as the tool names it, with its unit; the
// mnemonics of every section's fields differ from the page's own.
QString fieldCaption(const char* name) {
    static const std::array<std::pair<const char*, const char*>, 6> captions = {{
        {"set", "&set (ft)"},
        {"reading", "r&eading (ft)"},
        {"start", "&start (ft)"},
        {"after", "&after (ft)"},
        {"change", "&change (ft)"},
        {"setting", "se&tting (inHg)"},
    }};
    for (const auto& [field, caption] : captions)
        if (std::strcmp(field, name) == 0)
            return QString::fromLatin1(caption);
    return QString::fromLatin1(name);
}

QString fieldTip(const char* name) {
    if (std::strcmp(name, "set") == 0)
        return QStringLiteral("The altitude the test set holds, in feet: a step of the plan.");
    if (std::strcmp(name, "setting") == 0)
        return QStringLiteral("The barometric scale setting, in inHg to two decimals: a setting "
                              "of the plan.");
    if (std::strcmp(name, "start") == 0)
        return QStringLiteral("The altimeter's indication at the start of the minute, in feet.");
    if (std::strcmp(name, "after") == 0)
        return QStringLiteral("The altimeter's indication after the minute, in feet.");
    if (std::strcmp(name, "change") == 0)
        return QStringLiteral("The change of the reading when the instrument is vibrated, in "
                              "feet.");
    return QStringLiteral("The altimeter's reading, in feet.");
}

// "Static pressure system (a)", as the list and the page's box name it.
QString sectionTitle(Section section) {
    switch (section) {
    case Section::Leak:
        return QStringLiteral("Static system leak, (a)");
    case Section::Scale:
        return QStringLiteral("Scale error, (b)(1)(i), Table I");
    case Section::Hysteresis:
        return QStringLiteral("Hysteresis, (b)(1)(ii), Table II");
    case Section::AfterEffect:
        return QStringLiteral("After effect, (b)(1)(iii), Table II");
    case Section::Friction:
        return QStringLiteral("Friction, (b)(1)(iv), Table III");
    case Section::CaseLeak:
        return QStringLiteral("Case leak, (b)(1)(v), Table II");
    case Section::BaroScale:
        return QStringLiteral("Barometric scale error, (b)(1)(vi), Table IV");
    case Section::Correspondence:
        break;
    }
    return {};
}

// What a planned step is for, where the place alone does not say.
QString roleNote(corrtest::StepRole role) {
    switch (role) {
    case corrtest::StepRole::ScaleReference:
        return QStringLiteral(", for hysteresis");
    case corrtest::StepRole::AfterEffectBefore:
        return QStringLiteral(", before the tests");
    case corrtest::StepRole::AfterEffectAfter:
        return QStringLiteral(", after hysteresis");
    default:
        break;
    }
    return {};
}

QString readingsText(const corrtest::Step& step) {
    if (step.second)
        return QStringLiteral("start %1, after %2").arg(step.first).arg(*step.second);
    return QString::number(step.first);
}

} // namespace

CorrTestSectionsPage::CorrTestSectionsPage(CorrTestState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("pgSections"));

    lblSectionsTest = new QLabel(QStringLiteral("No test started."), this);
    lblSectionsTest->setObjectName(QStringLiteral("lblSectionsTest"));
    lblSectionsTest->setWordWrap(true);
    lstSections = new QListWidget(this);
    lstSections->setObjectName(QStringLiteral("lstSectionStates"));
    stkSections = new QStackedWidget(this);
    stkSections->setObjectName(QStringLiteral("stkSections"));
    for (std::size_t i = 0; i < kPageSections.size(); ++i) {
        views_[i].section = kPageSections[i];
        buildView(views_[i]);
        stkSections->addWidget(views_[i].page);
    }
    lblStepLive = new QLabel(this);
    lblStepLive->setObjectName(QStringLiteral("lblStepLive"));
    lblStepLive->setWordWrap(true);
    QFont bold = lblStepLive->font();
    bold.setBold(true);
    lblStepLive->setFont(bold);
    cmdRecordStep = MakeButton(this, "cmdRecordStep", QStringLiteral("&Record Step"));
    cmdRecordStep->setDefault(true);
    cmdRemoveStep = MakeButton(this, "cmdRemoveStep", QStringLiteral("Remo&ve Step"));
    cmdRemoveStep->setToolTip(
        QStringLiteral("Removes the selected step from the record, to take its reading again; "
                       "every other step keeps its number."));
    lblSectionsStatus = new QLabel(this);
    lblSectionsStatus->setObjectName(QStringLiteral("lblSectionsStatus"));
    lblSectionsStatus->setWordWrap(true);

    connect(lstSections, &QListWidget::currentRowChanged, this,
            &CorrTestSectionsPage::lstSections_CurrentChanged);
    connect(cmdRecordStep, &QPushButton::clicked, this, &CorrTestSectionsPage::cmdRecordStep_Click);
    connect(cmdRemoveStep, &QPushButton::clicked, this, &CorrTestSectionsPage::cmdRemoveStep_Click);

    auto* left = new QVBoxLayout;
    left->addWidget(BuddyLabel(QStringLiteral("Secti&ons"), lstSections, this));
    left->addWidget(lstSections, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRecordStep);
    buttons->addWidget(cmdRemoveStep);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(stkSections, 1);
    right->addWidget(lblStepLive);
    right->addLayout(buttons);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSectionsTest);
    layout->addLayout(columns, 1);
    layout->addWidget(lblSectionsStatus);

    // A section's state in the tool's words, its last words wrapped under it.
    lstSections->setWordWrap(true);
    lstSections->setFixedWidth(lstSections->fontMetrics().horizontalAdvance(
                                   QStringLiteral("aftereffect: 12 recorded of 12 planned,")) +
                               24);
    showTest();
}

CorrTestSectionsPage::~CorrTestSectionsPage() = default;

void CorrTestSectionsPage::buildView(SectionView& view) {
    const std::string name = corrtest::SectionName(view.section);
    const QString suffix = QString::fromStdString(name);
    view.page = new QWidget(this);
    view.page->setObjectName(QStringLiteral("pgSection_") + suffix);
    view.steps = new QTableWidget(0, ColumnCount, view.page);
    view.steps->setObjectName(QStringLiteral("grdSteps_") + suffix);
    view.steps->setHorizontalHeaderLabels({QStringLiteral("Step"), QStringLiteral("Where"),
                                           QStringLiteral("Tolerance"), QStringLiteral("Reading"),
                                           QStringLiteral("Error"), QStringLiteral("Verdict")});
    view.steps->verticalHeader()->hide();
    view.steps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.steps->setSelectionBehavior(QAbstractItemView::SelectRows);
    view.steps->setSelectionMode(QAbstractItemView::SingleSelection);
    view.steps->setTabKeyNavigation(false);
    view.steps->setWordWrap(false);
    view.steps->verticalHeader()->setDefaultSectionSize(view.steps->fontMetrics().height() + 8);
    QHeaderView* header = view.steps->horizontalHeader();
    for (int column = 0; column < ColumnCount; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColWhere, QHeaderView::Stretch);
    connect(view.steps, &QTableWidget::currentCellChanged, this,
            &CorrTestSectionsPage::steps_CurrentChanged);

    auto* entry = new QGroupBox(QStringLiteral("Record a step"), view.page);
    auto* grid = new QGridLayout(entry);
    const std::vector<const char*> names = corrtest::StepFieldNames(view.section);
    for (std::size_t i = 0; i < names.size() && i < view.fields.size(); ++i) {
        view.names[i] = names[i];
        QLineEdit* edit =
            MakeEdit(entry, QStringLiteral("txt_%1_%2").arg(suffix, QString::fromLatin1(names[i])));
        edit->setToolTip(fieldTip(names[i]));
        connect(edit, &QLineEdit::textChanged, this, &CorrTestSectionsPage::entryChanged);
        connect(edit, &QLineEdit::returnPressed, this, &CorrTestSectionsPage::cmdRecordStep_Click);
        view.fields[i] = edit;
        const int column = 2 * static_cast<int>(i);
        grid->addWidget(BuddyLabel(fieldCaption(names[i]), edit, entry), 0, column);
        grid->addWidget(edit, 0, column + 1);
    }
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(view.page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(sectionTitle(view.section), view.page);
    title->setObjectName(QStringLiteral("lblSection_") + suffix);
    layout->addWidget(title);
    layout->addWidget(BuddyLabel(QStringLiteral("Ste&ps"), view.steps, view.page));
    layout->addWidget(view.steps, 1);
    layout->addWidget(entry);
}

// What the Points page or the tool recorded meanwhile shows when the page does.
void CorrTestSectionsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (state_.testId)
        showTest();
}

void CorrTestSectionsPage::setStatus(const QString& text, bool bad) {
    SetStatus(lblSectionsStatus, text, bad);
}

CorrTestSectionsPage::SectionView* CorrTestSectionsPage::viewOf(Section section) {
    for (SectionView& view : views_)
        if (view.section == section)
            return &view;
    return nullptr;
}

CorrTestSectionsPage::SectionView* CorrTestSectionsPage::currentView() {
    const int index = stkSections->currentIndex();
    return index >= 0 && index < static_cast<int>(views_.size())
               ? &views_[static_cast<std::size_t>(index)]
               : nullptr;
}

const CorrTestSectionsPage::SectionView* CorrTestSectionsPage::currentView() const {
    return const_cast<CorrTestSectionsPage*>(this)->currentView();
}

bool CorrTestSectionsPage::hasSections() const {
    return lstSections->count() > 0;
}

bool CorrTestSectionsPage::hasUnrecordedEntry() const {
    if (!record_ || record_->finished)
        return false;
    // The set or setting a selected row fills in is no typing of its own.
    for (const SectionView& view : views_)
        for (std::size_t i = 0; i < view.fields.size(); ++i) {
            const char* name = view.names[i];
            const bool where =
                name && (std::strcmp(name, "set") == 0 || std::strcmp(name, "setting") == 0);
            if (view.fields[i] && !where && !view.fields[i]->text().trimmed().isEmpty())
                return true;
        }
    return false;
}

// --- what the page shows ---

void CorrTestSectionsPage::showTest() {
    record_.reset();
    if (state_.records && state_.testId) {
        try {
            record_ = state_.records->load(*state_.testId);
        } catch (const corrtest::Error& e) {
            setStatus(QString::fromUtf8(e.what()), true);
        }
    }
    // Another test's typing is no typing for this one.
    const auto shown = record_ ? std::optional(record_->id) : std::nullopt;
    for (SectionView& view : views_) {
        if (shown != shownTest_)
            clearEntry(view);
        showSteps(view);
    }
    shownTest_ = shown;
    showSections();
    entryChanged();
    updateActions();
}

void CorrTestSectionsPage::showSections() {
    // The section shown stays shown; -1 for none.
    const int current =
        lstSections->currentItem() ? lstSections->currentItem()->data(Qt::UserRole).toInt() : -1;
    const QSignalBlocker blocker(lstSections);
    lstSections->clear();
    if (!record_) {
        lblSectionsTest->setText(QStringLiteral("No test started."));
        return;
    }
    int select = 0;
    for (const corrtest::SectionState& s : corrtest::SectionStates(*record_, record_->testedTo)) {
        if (s.section == Section::Correspondence)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(corrtest::SectionStateWords(s)),
                                         lstSections);
        item->setData(Qt::UserRole, static_cast<int>(s.section));
        item->setToolTip(sectionTitle(s.section));
        if (current == static_cast<int>(s.section))
            select = lstSections->count() - 1;
    }
    const bool asksCorrespondence =
        std::any_of(record_->header.system.sections.begin(), record_->header.system.sections.end(),
                    [](Section s) { return s == Section::Correspondence; });
    QString title = QStringLiteral("Test %1, %2").arg(record_->id).arg(state_.registration);
    if (lstSections->count() == 0)
        title += QStringLiteral(": it asks for no static system or altimeter test.");
    else
        title += QStringLiteral(": the static system and altimeter tests it asks for, at 29.92 "
                                "inHg%1.")
                     .arg(asksCorrespondence
                              ? QStringLiteral("; the correspondence test is on the Points page")
                              : QString());
    if (record_->finished)
        title += QStringLiteral(" Finished, read-only.");
    lblSectionsTest->setText(title);
    if (lstSections->count() > 0) {
        lstSections->setCurrentRow(select);
        lstSections_CurrentChanged();
    }
}

void CorrTestSectionsPage::showSteps(SectionView& view) {
    QTableWidget* table = view.steps;
    const int current = table->currentRow();
    const QSignalBlocker blocker(table);
    table->setRowCount(0);
    if (!record_)
        return;
    std::vector<corrtest::JudgedStep> judged = corrtest::JudgedSteps(*record_);
    for (const corrtest::PlannedStep& planned : record_->plan) {
        if (planned.section != view.section)
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        const corrtest::JudgedStep* step = nullptr;
        for (const corrtest::JudgedStep& j : judged)
            if (j.step.planned == planned.number)
                step = &j;
        const auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            table->setItem(row, column, item);
            return item;
        };
        QTableWidgetItem* number =
            cell(ColStep, step ? QString::number(step->step.number) : QString());
        number->setData(Qt::UserRole, planned.number);
        number->setToolTip(QStringLiteral("Planned as step %1").arg(planned.number));
        cell(ColWhere, fromStd(corrtest::PlannedWhere(planned)) + roleNote(planned.role));
        cell(ColTolerance, planned.tolerance ? QStringLiteral("%1 ft").arg(*planned.tolerance)
                                             : QStringLiteral("none"));
        cell(ColReading, step ? readingsText(step->step) : QString());
        cell(ColError,
             step && step->error ? fromStd(corrtest::SignedFeet(*step->error)) : QString());
        QTableWidgetItem* verdict =
            cell(ColVerdict, step ? QLatin1String(corrtest::VerdictName(step->verdict))
                                  : QStringLiteral("to record"));
        if (step) {
            verdict->setToolTip(fromStd(corrtest::StepWords(*step)));
            if (step->verdict == corrtest::StepVerdict::Within)
                verdict->setForeground(kGood);
            else if (step->verdict == corrtest::StepVerdict::Outside)
                verdict->setForeground(kBad);
        }
    }
    if (table->rowCount() > 0)
        table->setCurrentCell(std::clamp(current, 0, table->rowCount() - 1), ColWhere);
}

void CorrTestSectionsPage::lstSections_CurrentChanged() {
    const QListWidgetItem* item = lstSections->currentItem();
    if (!item)
        return;
    const auto section = static_cast<Section>(item->data(Qt::UserRole).toInt());
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i].section == section)
            stkSections->setCurrentIndex(static_cast<int>(i));
    steps_CurrentChanged();
}

// A selected row fills in its set altitude or setting; the readings typed stay.
void CorrTestSectionsPage::steps_CurrentChanged() {
    SectionView* view = currentView();
    if (!view || !record_)
        return;
    const int row = view->steps->currentRow();
    const QTableWidgetItem* number = row >= 0 ? view->steps->item(row, ColStep) : nullptr;
    if (number && view->names[0] &&
        (std::strcmp(view->names[0], "set") == 0 || std::strcmp(view->names[0], "setting") == 0)) {
        const int plannedNumber = number->data(Qt::UserRole).toInt();
        for (const corrtest::PlannedStep& p : record_->plan)
            if (p.number == plannedNumber)
                view->fields[0]->setText(p.section == Section::BaroScale
                                             ? fromStd(corrtest::SettingText(p.setting))
                                             : QString::number(p.altitude));
    }
    entryChanged();
}

void CorrTestSectionsPage::clearEntry(SectionView& view) {
    for (QLineEdit* field : view.fields)
        if (field) {
            const QSignalBlocker blocker(field);
            field->clear();
        }
}

void CorrTestSectionsPage::updateActions() {
    const bool open = state_.records && record_ && !record_->finished;
    const SectionView* view = currentView();
    bool recorded = false;
    if (view) {
        const int row = view->steps->currentRow();
        recorded = row >= 0 && view->steps->item(row, ColStep) &&
                   !view->steps->item(row, ColStep)->text().isEmpty();
    }
    const bool asked = hasSections();
    for (SectionView& v : views_)
        for (QLineEdit* field : v.fields)
            if (field)
                field->setReadOnly(!open || !asked);
    cmdRecordStep->setEnabled(open && asked);
    cmdRemoveStep->setEnabled(open && asked && recorded);
}

// --- the entry ---

std::optional<corrtest::StepEntry> CorrTestSectionsPage::entryOf(const SectionView& view,
                                                                 QString* refusal) const {
    refusal->clear();
    corrtest::StepEntry entry;
    entry.section = view.section;
    for (std::size_t i = 0; i < view.fields.size(); ++i) {
        const char* name = view.names[i];
        if (!name || !view.fields[i])
            continue;
        const std::string typed = view.fields[i]->text().trimmed().toStdString();
        if (typed.empty())
            return std::nullopt;
        try {
            if (std::strcmp(name, "setting") == 0) {
                entry.setting = corrtest::ReadSetting(typed);
                continue;
            }
        } catch (const corrtest::Error& e) {
            *refusal = QString::fromUtf8(e.what());
            return std::nullopt;
        }
        const auto feet = conversion::ReadWholeFeet(typed);
        if (!feet) {
            *refusal = QStringLiteral("%1: %2").arg(QLatin1String(name),
                                                    fromStd(conversion::WholeFeetRefusal(typed)));
            return std::nullopt;
        }
        if (std::strcmp(name, "set") == 0)
            entry.set = *feet;
        else if (std::strcmp(name, "after") == 0)
            entry.second = *feet;
        else
            entry.first = *feet;
    }
    return entry;
}

// Every keystroke judges the entry as the records would store it, on the
// record as it was read; nothing is stored until Record.
void CorrTestSectionsPage::entryChanged() {
    const SectionView* view = currentView();
    updateActions();
    if (!view || !record_ || record_->finished || !hasSections()) {
        lblStepLive->clear();
        return;
    }
    QString refusal;
    const auto entry = entryOf(*view, &refusal);
    if (!entry) {
        if (refusal.isEmpty())
            lblStepLive->clear();
        else
            SetStatus(lblStepLive, QStringLiteral("Refused: ") + refusal, true);
        return;
    }
    try {
        const corrtest::Step step = corrtest::MakeStep(*record_, *entry);
        corrtest::TestRecord with = *record_;
        with.steps.push_back(step);
        const corrtest::JudgedStep judged = corrtest::JudgeStep(with, step);
        SetStatus(lblStepLive, fromStd(corrtest::StepWords(judged)),
                  judged.verdict == corrtest::StepVerdict::Outside);
    } catch (const corrtest::Error& e) {
        SetStatus(lblStepLive, QStringLiteral("Refused: ") + QString::fromUtf8(e.what()), true);
    }
}

void CorrTestSectionsPage::cmdRecordStep_Click() {
    SectionView* view = currentView();
    if (!view || !state_.records || !record_ || record_->finished || !hasSections())
        return;
    QString refusal;
    const auto entry = entryOf(*view, &refusal);
    if (!entry) {
        if (refusal.isEmpty()) {
            for (std::size_t i = 0; i < view->fields.size(); ++i)
                if (view->fields[i] && view->fields[i]->text().trimmed().isEmpty()) {
                    setStatus(
                        QStringLiteral("Enter the %1 first.").arg(QLatin1String(view->names[i])),
                        true);
                    view->fields[i]->setFocus();
                    break;
                }
        } else {
            setStatus(refusal, true);
        }
        return;
    }
    try {
        const corrtest::JudgedStep stored = state_.records->recordStep(record_->id, *entry);
        setStatus(QStringLiteral("Recorded: ") + fromStd(corrtest::StepWords(stored)), false);
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
        return;
    }
    // The readings are on the record now; on to the next step to record.
    clearEntry(*view);
    showTest();
    QTableWidget* table = view->steps;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, ColStep) && table->item(row, ColStep)->text().isEmpty()) {
            table->setCurrentCell(row, ColWhere);
            break;
        }
    steps_CurrentChanged();
    for (QLineEdit* field : view->fields)
        if (field && field->text().isEmpty()) {
            field->setFocus();
            break;
        }
    emit actionsChanged();
}

void CorrTestSectionsPage::cmdRemoveStep_Click() {
    SectionView* view = currentView();
    if (!view || !state_.records || !record_ || record_->finished)
        return;
    const int row = view->steps->currentRow();
    const QTableWidgetItem* item = row >= 0 ? view->steps->item(row, ColStep) : nullptr;
    if (!item || item->text().isEmpty())
        return;
    const int number = item->text().toInt();
    try {
        state_.records->removeStep(record_->id, number);
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
        return;
    }
    setStatus(QStringLiteral("Step %1 removed from the record; every other step keeps its number.")
                  .arg(number),
              false);
    showTest();
    emit actionsChanged();
}
