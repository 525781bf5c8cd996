#pragma once

#include <variant>

// Run the start-up sync. Sent once per run of the application.
struct SyncApiToLocalEvent {};

// The sync container's events.
using ApiEvent = std::variant<SyncApiToLocalEvent>;
