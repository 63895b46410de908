// Filled by the engine subsystems.
