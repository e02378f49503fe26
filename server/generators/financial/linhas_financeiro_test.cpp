int main_stub_linhas_financeiro_test();
