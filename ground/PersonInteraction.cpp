/*
 * Lists the kinds of item that are switched off, so a kind counts as enabled until disabled. No
 * kind is listed twice, so one enable undoes repeated disables.
 */
#include "ground/PersonInteraction.h"

#include <algorithm>

ENGINE_COMPONENT(PersonInteraction);

void PersonInteraction::EnableDisableItems(bool enable, TypeItem itemType) {
    auto it = std::find(disabled.begin(), disabled.end(), itemType);
    if (enable && it != disabled.end()) disabled.erase(it);
    if (!enable && it == disabled.end()) disabled.push_back(itemType);
}

bool PersonInteraction::IsItemEnabled(TypeItem itemType) const {
    return std::find(disabled.begin(), disabled.end(), itemType) == disabled.end();
}
