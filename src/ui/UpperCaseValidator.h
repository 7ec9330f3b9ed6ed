#pragma once

#include <QValidator>

// Keeps typed text in capitals (plates, intra-EU serials), however it is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
