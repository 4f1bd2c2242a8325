ALTER TABLE `bill_code_sequences` ADD `start_offset` integer DEFAULT 0 NOT NULL;
