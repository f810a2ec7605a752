#include "corrtestwindow/finishbar.h"

#include "corrtest/sections.h"
#include "corrtestwindow/pagewidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

using namespace corrtestwindow;

namespace corrtestwindow {

namespace {

// Why `record` would fail, beside any section not complete: its steps
// outside their tolerance or waiting for their comparison, its points
// outside and its refusals.
QStringList failures(const corrtest::TestRecord& record) {
    QStringList why;
    for (const corrtest::JudgedStep& j : corrtest::JudgedSteps(record))
        if (j.verdict == corrtest::StepVerdict::Outside ||
            j.verdict == corrtest::StepVerdict::Pending)
            why << fromStd(corrtest::StepWords(j));
    for (std::size_t i = 0; i < record.points.size(); ++i) {
        const corrtest::Point& point = record.points[i];
        if (!point.within)
            why << QStringLiteral("point %1 at %2 ft: %3")
                       .arg(i < record.pointNumbers.size() ? record.pointNumbers[i]
                                                           : static_cast<int>(i) + 1)
                       .arg(point.setAltitude)
                       .arg(fromStd(corrtest::PointVerdict(point)));
    }
    if (!record.refusals.empty())
        why << QStringLiteral("%1 refused reading%2")
                   .arg(record.refusals.size())
                   .arg(record.refusals.size() == 1 ? QString() : QStringLiteral("s"));
    return why;
}

// "PASS, next due 2028-12-31" or "FAIL: step 5: ..., point 2 ...".
QString resultWords(const corrtest::TestRecord& record) {
    const corrtest::Result result = corrtest::SystemResult(record);
    if (result == corrtest::Result::Pass)
        return QStringLiteral("PASS, ") +
               fromStd(corrtest::DueWords(record.header.testDate, result));
    const QStringList why = failures(record);
    return QStringLiteral("FAIL") +
           (why.isEmpty()
                ? QString()
                : QStringLiteral(" (") + why.join(QStringLiteral("; ")) + QLatin1Char(')'));
}

QStringList incomplete(const corrtest::TestRecord& record) {
    QStringList sections;
    for (const corrtest::SectionState& s : corrtest::SectionStates(record, record.testedTo))
        if (!s.complete)
            sections << QStringLiteral("%1 (%2 of %3 recorded)")
                            .arg(QLatin1String(corrtest::SectionName(s.section)))
                            .arg(s.neededRecorded)
                            .arg(s.needed);
    return sections;
}

bool complete(const corrtest::TestRecord& record) {
    const auto states = corrtest::SectionStates(record, record.testedTo);
    return std::all_of(states.begin(), states.end(),
                       [](const corrtest::SectionState& s) { return s.complete; });
}

// The highest altitude below the maximum that the test reached (a
// recorded step's or point's) to which every asked section is complete.
std::optional<std::int32_t> highestComplete(const corrtest::TestRecord& record) {
    std::vector<std::int32_t> reached;
    for (const corrtest::Step& step : record.steps)
        for (const corrtest::PlannedStep& planned : record.plan)
            if (planned.number == step.planned && planned.role != corrtest::StepRole::BaroScale)
                reached.push_back(planned.altitude);
    for (const corrtest::Point& point : record.points)
        reached.push_back(point.setAltitude);
    std::sort(reached.begin(), reached.end(), std::greater<>());
    for (const std::int32_t altitude : reached) {
        try {
            corrtest::CheckTestedTo(record, altitude);
        } catch (const corrtest::Error&) {
            continue;
        }
        corrtest::TestRecord lower = record;
        lower.testedTo = altitude;
        if (complete(lower))
            return altitude;
    }
    return std::nullopt;
}

} // namespace

FinishQuestion AskToFinish(const corrtest::TestRecord& record) {
    FinishQuestion question;
    const QString finish = QStringLiteral("Finish test %1?").arg(record.id);
    const QString fixed =
        QStringLiteral("A finished test cannot be changed; it can only be superseded.");
    if (complete(record)) {
        question.canFinish = true;
        question.text = QStringLiteral("%1 Its result will be %2.\n\n%3")
                            .arg(finish, resultWords(record), fixed);
        return question;
    }
    const QString missing = QStringLiteral("Not complete to the test's maximum, %1 ft: %2.")
                                .arg(record.header.maximumAltitude)
                                .arg(incomplete(record).join(QStringLiteral(", ")));
    question.testedTo = highestComplete(record);
    if (!question.testedTo) {
        question.text = QStringLiteral("Test %1 cannot be finished yet. %2 No lower altitude it "
                                       "reached has every asked section complete: record the "
                                       "missing steps first.")
                            .arg(record.id)
                            .arg(missing);
        return question;
    }
    corrtest::TestRecord lower = record;
    lower.testedTo = question.testedTo;
    question.canFinish = true;
    question.text =
        QStringLiteral("%1 %2\n\nIt can only be finished as tested to a lower altitude: every "
                       "asked section is complete to %3 ft. Finished as tested to %3 ft, its "
                       "result will be %4, and the record will say that IFR flight in "
                       "controlled airspace above %3 ft is not allowed (14 CFR 91.411(d)).\n\n%5")
            .arg(finish, missing)
            .arg(*question.testedTo)
            .arg(resultWords(lower), fixed);
    return question;
}

} // namespace corrtestwindow

CorrTestFinishBar::CorrTestFinishBar(CorrTestState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("barFinish"));
    cmdFinish = MakeButton(this, "cmdFinish", QStringLiteral("Finis&h"));
    cmdFinish->setToolTip(
        QStringLiteral("Asks first, saying the result; a finished test can only be superseded."));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    QFont bold = lblResult->font();
    bold.setBold(true);
    lblResult->setFont(bold);
    connect(cmdFinish, &QPushButton::clicked, this, &CorrTestFinishBar::cmdFinish_Click);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cmdFinish);
    layout->addWidget(lblResult, 1);
}

CorrTestFinishBar::~CorrTestFinishBar() = default;

void CorrTestFinishBar::updateActions() {
    cmdFinish->setEnabled(state_.canChange() && state_.testId.has_value());
}

void CorrTestFinishBar::cmdFinish_Click() {
    if (!state_.records || !state_.testId || state_.finished)
        return;
    const std::int64_t id = *state_.testId;
    corrtestwindow::FinishQuestion question;
    try {
        question = corrtestwindow::AskToFinish(state_.records->load(id));
    } catch (const corrtest::Error& e) {
        emit status(QString::fromUtf8(e.what()), true);
        return;
    }
    if (!question.canFinish) {
        QMessageBox::information(window(), QStringLiteral("Finish Test"), question.text);
        emit status(question.text, true);
        return;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Finish Test"), question.text,
                    QMessageBox::Ok | QMessageBox::Cancel, window());
    box.button(QMessageBox::Ok)
        ->setText(question.testedTo
                      ? QStringLiteral("Finish as Tested to %1 ft").arg(*question.testedTo)
                      : QStringLiteral("Finish"));
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        return;
    try {
        state_.result = state_.records->finishTest(id, question.testedTo).result;
    } catch (const corrtest::Error& e) {
        emit status(QString::fromUtf8(e.what()), true);
        return;
    }
    state_.finished = true;
    emit status(QStringLiteral("Test %1 finished; it can only be superseded now.").arg(id), false);
    showResult();
    emit finished();
}

void CorrTestFinishBar::showResult() {
    if (!state_.result) {
        lblResult->clear();
        return;
    }
    std::optional<std::int32_t> testedTo;
    if (state_.records && state_.testId) {
        try {
            testedTo = state_.records->load(*state_.testId).testedTo;
        } catch (const corrtest::Error&) {
            // The result stands as the window holds it.
        }
    }
    // Only a PASS carries a due date.
    const auto due = corrtest::NextDue(state_.testDate, state_.result);
    lblResult->setText(
        QStringLiteral("Result: %1, %2%3")
            .arg(QLatin1String(corrtest::ResultName(*state_.result)),
                 due ? QStringLiteral("next due ") + fromStd(corrtest::DateText(*due))
                     : QStringLiteral("no next due date"),
                 testedTo ? QStringLiteral(", tested to %1 ft only").arg(*testedTo) : QString()));
    QPalette colours = lblResult->palette();
    colours.setColor(QPalette::WindowText, *state_.result == corrtest::Result::Pass ? kGood : kBad);
    lblResult->setPalette(colours);
}
