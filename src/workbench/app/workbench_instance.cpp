/*
 * Draws a random number from 1 to 2^40 - 1 at program start and hands out that same number until a
 * new instance is started.
 */
#include "workbench/app/workbench_instance.h"

#include <random>

namespace workbench {
namespace {

constexpr uint64_t kInstances = uint64_t(1) << 40;

uint64_t drawn()
{
    std::random_device source;
    std::uniform_int_distribution<uint64_t> pick(1, kInstances - 1);
    return pick(source);
}

uint64_t current = drawn();

} // namespace

uint64_t thisInstance()
{
    return current;
}

void startNewInstance()
{
    current = drawn();
}

} // namespace workbench
