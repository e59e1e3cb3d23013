// Headless front end (placeholder).
