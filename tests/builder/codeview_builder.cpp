// Placeholder; the CodeView writer follows.
