// Generator of sample call logs (placeholder).
int main() { return 0; }
