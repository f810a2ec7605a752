#pragma once

// The sample header of a correspondence test, and the same header as the
// JSON description `gillham test start` reads.

#include "corrtest/corrtest.h"
#include "corrtest/sections.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <string>

namespace fixture {

// Every field filled; both test sets are in calibration on the test date,
// 2026-12-25. The correspondence section only, as a test of an older program
// holds it; a test of the whole check asks for its sections in `system`.
inline corrtest::TestHeader testHeader(const std::string& registration = "N123AB",
                                       std::int32_t maximumAltitude = 14000) {
    corrtest::TestHeader h;
    h.aircraft = {registration, "Cessna 172S", "172S11234"};
    h.transponder = {"Garmin", "GTX 327", "TX-4411"};
    h.encoder = {"ACK", "A-30", "EN-0098"};
    h.altimeter = {"United", "5934PD-3", "AL-7781"};
    h.pitotStaticSet = {"DPS1000", "PS-301", corrtest::ParseDate("2027-03-31")};
    h.transponderSet = {"IFR 6000", "TS-772", corrtest::ParseDate("2027-01-15")};
    h.maximumAltitude = maximumAltitude;
    h.technician = "Dana Reyes";
    h.certificate = "3456789";
    h.certificateKind = "repair station";
    h.station = {"Skyline Avionics", "K2VR123X", "Instrument Class I, Radio Class III"};
    h.testDate = corrtest::ParseDate("2026-12-25");
    h.system.sections = {corrtest::Section::Correspondence};
    return h;
}

// `h` as a technician writes it: one field a line, "name": "value", and the
// field elevation, step, superseded test and Mode S address only where they
// are not the defaults; the sections, the pressurization and the barometric
// range where given.
inline QByteArray testDescription(const corrtest::TestHeader& h = testHeader()) {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    const auto equipment = [&](const corrtest::Equipment& e) {
        return QJsonObject{
            {"make", text(e.make)}, {"model", text(e.model)}, {"serial", text(e.serial)}};
    };
    const auto testSet = [&](const corrtest::TestSet& s) {
        return QJsonObject{{"model", text(s.model)},
                           {"serial", text(s.serial)},
                           {"calibrationDue", text(corrtest::DateText(s.calibrationDue))}};
    };
    QJsonObject o{{"aircraft", QJsonObject{{"registration", text(h.aircraft.registration)},
                                           {"makeModel", text(h.aircraft.makeModel)},
                                           {"serial", text(h.aircraft.serial)}}},
                  {"transponder", equipment(h.transponder)},
                  {"encoder", equipment(h.encoder)},
                  {"altimeter", equipment(h.altimeter)},
                  {"pitotStaticSet", testSet(h.pitotStaticSet)},
                  {"transponderSet", testSet(h.transponderSet)},
                  {"maximumAltitude", h.maximumAltitude},
                  {"technician", QJsonObject{{"name", text(h.technician)},
                                             {"certificate", text(h.certificate)},
                                             {"certificateKind", text(h.certificateKind)}}},
                  {"repairStation", QJsonObject{{"name", text(h.station.name)},
                                                {"certificate", text(h.station.certificate)},
                                                {"rating", text(h.station.rating)}}},
                  {"testDate", text(corrtest::DateText(h.testDate))}};
    if (h.modesAddress) {
        QJsonObject transponder = o.value("transponder").toObject();
        transponder.insert("address", text(corrtest::AddressText(*h.modesAddress)));
        o.insert("transponder", transponder);
    }
    if (h.fieldElevation != 0)
        o.insert("fieldElevation", h.fieldElevation);
    if (h.step != corrtest::kDefaultStep)
        o.insert("step", h.step);
    if (h.supersedes)
        o.insert("supersedes", static_cast<qint64>(*h.supersedes));
    if (!h.system.sections.empty()) {
        QJsonArray sections;
        for (const corrtest::Section s : h.system.sections)
            sections.append(corrtest::SectionName(s));
        o.insert("sections", sections);
    }
    if (h.system.pressurized)
        o.insert("pressurized", true);
    if (h.system.cabinDifferential)
        o.insert("maximumCabinDifferentialPsi", *h.system.cabinDifferential / 100.0);
    if (h.system.baroLowest && h.system.baroHighest)
        o.insert("barometricScale", QJsonObject{{"lowestInHg", *h.system.baroLowest / 100.0},
                                                {"highestInHg", *h.system.baroHighest / 100.0}});
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace fixture
