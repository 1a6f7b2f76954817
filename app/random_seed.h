#pragma once
// Seeding the shared random generator from the platform's clock.

// Sets the random state to the milliseconds since midnight of the platform's
// UTC clock.
void SeedRandomFromClock();
