// NRAssert: the core library's assertion report. It records the failed
// expression, the source and the line and never aborts: the caller goes on and
// returns its failure value. Tests read the records.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace core {

struct AssertRecord
{
    std::u16string expression;
    std::u16string source;
    int line = 0;
};

void NRAssert(const char16_t* expression, const char16_t* source, int line);

std::vector<AssertRecord> AssertRecords();
void ClearAssertRecords();
// Called for every assertion after it is recorded (the demo host prints them).
void SetAssertObserver(std::function<void(const AssertRecord&)> observer);

} // namespace core

using core::NRAssert;
