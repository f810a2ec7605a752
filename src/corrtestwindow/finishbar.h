#pragma once

// Finish and the result of the Correspondence Test window, below its pages
// so that every test reaches them, whichever sections it asks for. Finish
// asks first, saying what the result will be (corrtest::SystemResult of
// the record as stored): the sections not complete and the steps and
// points outside their tolerance. A test with sections incomplete can only
// be finished as tested to a lower altitude, as `gillham test finish
// --tested-to` finishes it; the question offers the highest altitude to
// which every asked section is complete, or says there is none.

#include "corrtestwindow/corrteststate.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;

namespace corrtestwindow {

// What Finish asks before it finishes `record`, as stored.
struct FinishQuestion {
    QString text;
    // Finishing needs this lower altitude tested to.
    std::optional<std::int32_t> testedTo;
    // Whether the test can be finished at all.
    bool canFinish = false;
};
FinishQuestion AskToFinish(const corrtest::TestRecord& record);

} // namespace corrtestwindow

class CorrTestFinishBar : public QWidget {
    Q_OBJECT

public:
    CorrTestFinishBar(CorrTestState& state, QWidget* parent);
    ~CorrTestFinishBar() override;

    void updateActions();
    // The result of a finished test and its due date; nothing for an open one.
    void showResult();

signals:
    void finished();
    void status(const QString& text, bool bad);

private:
    void cmdFinish_Click();

    CorrTestState& state_;
    QPushButton* cmdFinish = nullptr;
    QLabel* lblResult = nullptr;
};
