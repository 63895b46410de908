// Filled by the game's components.
