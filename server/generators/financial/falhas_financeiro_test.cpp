int main_stub_falhas_financeiro_test();
