#pragma once

// A fault of the line check model by the name it is shown with, so test
// tables can name their faults as a technician reads them.

#include "linecheck/faultmodel.h"

#include <QString>
#include <QtGlobal>

namespace fixture {

inline linecheck::Fault faultNamed(const QString& name) {
    for (const linecheck::Fault& fault : linecheck::AllFaults())
        if (QString::fromStdString(linecheck::FaultName(fault)) == name)
            return fault;
    qFatal("no fault named %s", qPrintable(name));
}

} // namespace fixture
