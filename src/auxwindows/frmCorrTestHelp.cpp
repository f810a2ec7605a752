#include "auxwindows/frmCorrTestHelp.h"

#include "atmosphere/appendixe.h"
#include "corrtest/corrtest.h"

#include <QStringList>

#include <cstdlib>

namespace auxwindows {

namespace {

namespace ae = atmosphere::appendixe;

// Feet as the regulation prints them: "1,000", "−1,727" (a minus sign), and
// "+531" where `sign` asks for the plus of Table IV.
QString feet(int value, bool sign = false) {
    QString digits = QString::number(std::abs(value));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    if (value < 0)
        return QString(QChar(0x2212)) + digits;
    return (sign && value > 0 ? QStringLiteral("+") : QString()) + digits;
}

QString cell(const QString& text, bool right = true) {
    return QStringLiteral("<td align=\"%1\" style=\"padding: 1px 10px;\">%2</td>")
        .arg(right ? QStringLiteral("right") : QStringLiteral("left"), text);
}

QString headings(const QStringList& names) {
    QString row = QStringLiteral("<tr>");
    for (const QString& name : names)
        row += QStringLiteral("<th style=\"padding: 1px 10px;\">%1</th>").arg(name);
    return row + QStringLiteral("</tr>");
}

QString table(const QString& caption, const QString& rows) {
    return QStringLiteral("<p style=\"margin-top: 6px; margin-bottom: 2px;\"><i>%1</i></p>"
                          "<table style=\"margin-left: 48px; margin-bottom: 10px;\" border=\"1\" "
                          "cellspacing=\"0\" cellpadding=\"0\">%2</table>")
        .arg(caption, rows);
}

QString tableI() {
    QString rows =
        headings({QStringLiteral("Altitude (ft)"), QStringLiteral("Equivalent pressure (inHg)"),
                  QStringLiteral("Tolerance &#177; (ft)")});
    for (const ae::ScaleErrorRow& row : ae::kScaleError)
        rows += QStringLiteral("<tr>") + cell(feet(row.feet)) +
                cell(QString::number(row.inHg, 'f', 3)) + cell(feet(row.toleranceFeet)) +
                QStringLiteral("</tr>");
    return table(QStringLiteral("Table I, scale error"), rows);
}

QString tableII() {
    QString rows = headings({QStringLiteral("Test"), QStringLiteral("Tolerance (ft)")});
    for (const ae::TestToleranceRow& row : ae::kTestTolerances)
        rows += QStringLiteral("<tr>") + cell(QString::fromLatin1(row.name), false) +
                cell((row.test == ae::Test::CaseLeak ? QStringLiteral("&#177;") : QString()) +
                     feet(row.toleranceFeet)) +
                QStringLiteral("</tr>");
    return table(QStringLiteral("Table II, test tolerances"), rows);
}

QString tableIII() {
    QString rows = headings({QStringLiteral("Altitude (ft)"), QStringLiteral("Tolerance (ft)")});
    for (const ae::FrictionRow& row : ae::kFriction)
        rows += QStringLiteral("<tr>") + cell(feet(row.feet)) +
                cell(QStringLiteral("&#177;") + feet(row.toleranceFeet)) + QStringLiteral("</tr>");
    return table(QStringLiteral("Table III, friction"), rows);
}

QString tableIV() {
    QString rows =
        headings({QStringLiteral("Pressure (inHg)"), QStringLiteral("Altitude difference (ft)")});
    for (const ae::BarometricScaleRow& row : ae::kBarometricScale)
        rows += QStringLiteral("<tr>") + cell(QString::number(row.inHg, 'f', 2)) +
                cell(feet(row.differenceFeet, true)) + QStringLiteral("</tr>");
    return table(QStringLiteral("Table IV, pressure-altitude difference"), rows);
}

QString heading(const QString& text) {
    return QStringLiteral("<p style=\"font-size: 13pt; font-weight: bold; margin-top: 12px; "
                          "margin-bottom: 6px;\">%1</p>")
        .arg(text);
}

QString paragraph(const QString& text) {
    return QStringLiteral("<p style=\"margin-top: 0px; margin-bottom: 8px;\">%1</p>").arg(text);
}

// One test of paragraph (b)(1): its name in bold, what it asks, its tolerance.
QString test(const QString& name, const QString& text) {
    return QStringLiteral("<p style=\"margin-top: 0px; margin-bottom: 8px; margin-left: 24px;\">"
                          "<b>%1</b> %2</p>")
        .arg(name, text);
}

} // namespace

QString CorrTestHelpDocument() {
    QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>The Altimeter System "
        "Tests</title></head><body style=\"font-family: 'Times New Roman'; font-size: 12pt;\">"
        "<p style=\"font-size: 16pt; font-weight: bold; margin-top: 0px; margin-bottom: "
        "14px;\">The Altimeter System Tests</p>");
    page += paragraph(
        QStringLiteral(
            "An airplane or helicopter may fly IFR in controlled airspace only when, within the "
            "preceding %1 calendar months, each static pressure system, each altimeter and each "
            "automatic pressure altitude reporting system was tested and inspected and found to "
            "comply with 14 CFR Part 43, Appendix E (14 CFR 91.411(a)(1)); the transponder "
            "itself follows Appendix F (91.413(a)). The static system is tested again after it "
            "was opened and closed (91.411(a)(2)), and the correspondence test of paragraph (c) "
            "after any work on the transponder or its altitude reporting that could bring in a "
            "correspondence error (91.411(a)(3), 91.413(b)). Above the highest altitude to which "
            "the altimeters and the reporting system were tested, no IFR flight in controlled "
            "airspace is allowed (91.411(d)): the record states that altitude. FAA Advisory "
            "Circular 43-6D describes accepted ways of running the tests.")
            .arg(corrtest::kIntervalMonths));

    page += heading(QStringLiteral("(a) Static pressure system"));
    page += paragraph(QStringLiteral(
        "The system is free of trapped moisture and restrictions, the static port heater (if "
        "fitted) works, and no change to the skin near the ports alters the pressure they take. "
        "A proof test shows the system's integrity in a way the FAA accepts; for an airplane "
        "of Part 25 the leakage must lie within the limits of 14 CFR 25.1325(c)(2). "
        "Unpressurized: the system is evacuated to about 1 inch of mercury, or until the "
        "altimeter reads 1,000 ft above the field, and in 1 minute without further pumping the "
        "indication may fall by no more than 100 ft. Pressurized: evacuated to the maximum "
        "cabin pressure differential of the type certificate, the loss in 1 minute may not "
        "exceed 2 percent of the altitude equivalent to that differential, or 100 ft if that "
        "is greater. The regulation gives these limits in its text; Appendix E has no table "
        "for them."));

    page += heading(QStringLiteral("(b) Altimeter"));
    page += paragraph(QStringLiteral(
        "Paragraph (b)(1): by an appropriately rated repair facility, the barometric scale at "
        "29.92 inHg unless a test says otherwise, the instrument vibrated where the test allows "
        "it, and an allowance made when the temperature is far from about 25 deg C. An air "
        "data computer altimeter may instead be tested to its manufacturer's specifications "
        "(paragraph (b)(2))."));
    page += test(
        QStringLiteral("(i) Scale error."),
        QStringLiteral("The altimeter is taken to the pressure of each altitude of Table I up to "
                       "the highest altitude at which the airplane is normally expected to "
                       "operate, climbing no faster than 20,000 ft a minute to within about "
                       "2,000 ft of the point, and held there 1 to 10 minutes before the reading. "
                       "The error at each point may not exceed the tolerance Table I gives for "
                       "that altitude."));
    page += test(
        QStringLiteral("(ii) Hysteresis."),
        QStringLiteral(
            "Within 15 minutes of reaching the top of the scale error test, the pressure is "
            "raised (a descent of 5,000 to 20,000 ft a minute) to the first point, %1 percent of "
            "the maximum altitude, held 5 to 15 minutes and read; then to the second point, %2 "
            "percent, held 1 to 10 minutes and read; then on to atmospheric pressure. Each "
            "reading may differ from the scale error reading at the same altitude by no more "
            "than Table II gives.")
            .arg(ae::kHysteresisFirstPercent)
            .arg(ae::kHysteresisSecondPercent));
    page += test(QStringLiteral("(iii) After effect."),
                 QStringLiteral("Within 5 minutes of the end of the hysteresis test, the reading "
                                "at atmospheric pressure (corrected for any change in that "
                                "pressure) may differ from the reading before the tests by no "
                                "more than Table II gives."));
    page += test(QStringLiteral("(iv) Friction."),
                 QStringLiteral("With the pressure falling steadily at about %1 ft a minute, at "
                                "each altitude of Table III the pointers may move on vibration by "
                                "no more than Table III gives for that altitude.")
                     .arg(feet(ae::kFrictionFeetPerMinute)));
    page += test(QStringLiteral("(v) Case leak."),
                 QStringLiteral("With the case at the pressure of %1 ft, its leakage may change "
                                "the reading in %2 second%3 by no more than Table II gives.")
                     .arg(feet(ae::kCaseLeakFeet))
                     .arg(ae::kCaseLeakSeconds)
                     .arg(ae::kCaseLeakSeconds == 1 ? QString() : QStringLiteral("s")));
    page += test(QStringLiteral("(vi) Barometric scale error."),
                 QStringLiteral("At constant atmospheric pressure the barometric scale is set to "
                                "each pressure of Table IV within its range of adjustment; the "
                                "pointer must show the altitude difference Table IV gives, within "
                                "%1 ft.")
                     .arg(ae::kBarometricScaleToleranceFeet));

    page += heading(QStringLiteral("(c) Correspondence"));
    page += paragraph(
        QStringLiteral(
            "Under the conditions of paragraph (a), the installed transponder is interrogated on "
            "Mode C at enough test points to show that the altitude reporting equipment, the "
            "altimeters and the transponder work as installed. The altitude it reports may "
            "differ from the altimeter's by no more than %1 ft. This window records this test: "
            "each point's reading against the altimeter at 29.92 inHg, with the points its plan "
            "proposes so that every line of the harness changes state.")
            .arg(corrtest::kTolerance));

    page += heading(QStringLiteral("(d) The record"));
    page += paragraph(QStringLiteral(
        "The record follows 14 CFR 43.9: a description of the work, the date it was completed, "
        "the name of the person who did it and, for work found satisfactory, the signature, "
        "kind and number of certificate of the person approving the return to service. The "
        "altimeter is marked with the date and the maximum altitude to which it was tested, "
        "and the same goes into the aircraft's log. The worksheet carries each of these."));

    page += heading(QStringLiteral("The tables of Appendix E"));
    page += paragraph(
        QStringLiteral("Table I gives the tolerance of the scale error test, Table II those of "
                       "the case leak, hysteresis and after effect tests, Table III those of the "
                       "friction test and Table IV the altitude differences of the barometric "
                       "scale error test. No tolerance is taken between two rows."));
    page += tableI() + tableII() + tableIII() + tableIV();
    return page + QStringLiteral("</body></html>");
}

} // namespace auxwindows

frmCorrTestHelp::frmCorrTestHelp(QWidget* parent)
    : FormHelpPage(QStringLiteral("frmCorrTestHelp"), QStringLiteral("The Altimeter System Tests"),
                   QStringLiteral("Altimeter system tests"), QString(), parent) {
    showHtml(auxwindows::CorrTestHelpDocument());
}
